#include "settings/PowerUserVC.h"

#include "foundation/DispatchQueue.h"
#include "foundation/UserDefaults.h"
#include "kit/ButtonExtensions.h"
#include "kit/GenericButton.h"
#include "kit/ScreenHelpers.h"
#include "services/AddressSettings.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(PowerUserVC, AppealVC) {
    c.action("btnEmailWithSender:", &PowerUserVC::btnEmail);
    c.action("btnCloseWithSender:", &PowerUserVC::btnClose);
}

void PowerUserVC::setupView() {
    // Stored before the player can do anything, so closing at once still counts as shown.
    userDefaults().setValue(true, LocalSettingsKeys::IsPowerUserShown);
    FirebaseService::logEvent(AnalyticsEvents::deletingAppIcon);
    setAttributedLabel(exclusiveFeaturesText, exclusiveFeaturesBold, true);
    setAttributedLabel(weListenText, weListenBold, false);
    lblHoldUp->setText("YOU ROCK");
    // The title label takes its size from the button's frame in the interface file, as it has
    // it when the file is loaded.
    btnEmailFeedback->layoutIfNeeded();
    setGradientTitleColor(*btnEmailFeedback);
}

void PowerUserVC::viewDidDisappear(bool animated) {
    AppealVC::viewDidDisappear(animated);
    if (delegate) delegate->openCategory(clickedIndex);
}

void PowerUserVC::btnEmail(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::powerUserReview);
    openWriteReview();
}

void PowerUserVC::btnClose(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::powerUserClose);
    dismiss(true);
}

void PowerUserVC::openWriteReview() {
    if (!openOutside(writeReviewLinkUpperId())) return;
    // The pending close keeps the popup alive until it has run.
    auto self = this->self<PowerUserVC>();
    mainQueue().asyncAfter(DispatchTime::now() + closeAfterReview, [self] { self->dismiss(true); });
}
