/*
 * Fills the appeal shown before the game is deleted and answers its buttons with a feedback mail
 * or a close. AppealVC's viewDidLoad calls setupView; a composer opened later reports back to
 * mailComposeController, which closes it.
 */
#include "settings/HoldUpVC.h"

#include "kit/ButtonExtensions.h"
#include "kit/GenericButton.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "settings/SupportMail.h"

VM_REGISTER_CLASS(HoldUpVC, AppealVC) {
    c.action("btnEmailWithSender:", &HoldUpVC::btnEmail);
    c.action("btnCloseWithSender:", &HoldUpVC::btnClose);
}

void HoldUpVC::setupView() {
    // Logged in the one-time set-up, so returning from the mail composer does not count as another
    // showing.
    FirebaseService::logEvent(AnalyticsEvents::deletingAppIcon, {});
    setAttributedLabel(exclusiveFeaturesText, exclusiveFeaturesBold, true);
    setAttributedLabel(weListenText, weListenBold, false);
    // Worked out once, from the title label as it is when the view has loaded.
    setGradientTitleColor(*btnEmailFeedback);
}

void HoldUpVC::btnEmail(const std::shared_ptr<GenericButton>&) {
    // Logged before a composer is asked for, so the event counts taps, not mails sent.
    FirebaseService::logEvent(AnalyticsEvents::feedbackAppIcon, {});
    sendFeedbackMail();
}

void HoldUpVC::btnClose(const std::shared_ptr<GenericButton>&) {
    dismiss(true);
}

void HoldUpVC::sendFeedbackMail() {
    auto composer = supportMailComposer(*this, self<HoldUpVC>());
    if (composer) present(composer, true);
}

void HoldUpVC::mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                                     MFMailComposeResult, const std::optional<std::string>&) {
    if (controller) controller->dismiss(true);
}
