#include "settings/PowerUserVC.h"

#include "foundation/DispatchQueue.h"
#include "foundation/URL.h"
#include "foundation/UserDefaults.h"
#include "kit/AppColors.h"
#include "kit/GenericButton.h"
#include "kit/LabelExtensions.h"
#include "kit/WindowValues.h"
#include "services/AddressSettings.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "uikit/UIApplication.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(PowerUserVC, ParentViewController) {
    c.outlet("lblExclusiveFeatures", &PowerUserVC::lblExclusiveFeatures);
    c.outlet("lblWeListen", &PowerUserVC::lblWeListen);
    c.outlet("lblHoldUp", &PowerUserVC::lblHoldUp);
    c.outlet("lblYourSupportMatters", &PowerUserVC::lblYourSupportMatters);
    c.outlet("lblEveryUninstall", &PowerUserVC::lblEveryUninstall);
    c.outlet("lblStayBitLonger", &PowerUserVC::lblStayBitLonger);
    c.outlet("lblGiveUsChanceTo", &PowerUserVC::lblGiveUsChanceTo);
    c.outlet("lblThankyou", &PowerUserVC::lblThankyou);
    c.outlet("btnEmailFeedback", &PowerUserVC::btnEmailFeedback);
    c.outlet("btnClose", &PowerUserVC::btnCloseOutlet);
    c.action("btnEmailWithSender:", &PowerUserVC::btnEmail);
    c.action("btnCloseWithSender:", &PowerUserVC::btnClose);
}

void PowerUserVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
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
    auto title = btnEmailFeedback->titleLabel();
    btnEmailFeedback->setTitleColor(gradientPatternColor(title ? title->frame().size : CGSize{}),
                                    UIControlStateNormal);
}

void PowerUserVC::viewWillAppear(bool animated) {
    ParentViewController::viewWillAppear(animated);
    setupNavigationBar("", true);
    setLeftBarButton("Close");
}

void PowerUserVC::viewDidDisappear(bool animated) {
    ParentViewController::viewDidDisappear(animated);
    if (delegate) delegate->openCategory(clickedIndex);
}

void PowerUserVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

void PowerUserVC::btnEmail(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::powerUserReview);
    openWriteReview();
}

void PowerUserVC::btnClose(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::powerUserClose);
    dismiss(true);
}

void PowerUserVC::setAttributedLabel(const std::string& text, const std::string& boldText,
                                     bool first) {
    setBoldLeadInText(first ? *lblExclusiveFeatures : *lblWeListen, text, boldText);
}

void PowerUserVC::openWriteReview() {
    auto url = URL::fromString(writeReviewLinkUpperId());
    if (!url) return;
    if (auto application = sharedApplication())
        application->open(url->absoluteString(), {}, nullptr);
    // The pending close keeps the popup alive until it has run.
    auto self = this->self<PowerUserVC>();
    mainQueue().asyncAfter(DispatchTime::now() + closeAfterReview, [self] { self->dismiss(true); });
}
