#include "settings/HoldUpVC.h"

#include "kit/AppColors.h"
#include "kit/GenericButton.h"
#include "kit/LabelExtensions.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "settings/SupportMail.h"
#include "uikit/NSMutableAttributedString.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(HoldUpVC, ParentViewController) {
    c.action("btnEmailWithSender:", &HoldUpVC::btnEmail);
    c.action("btnCloseWithSender:", &HoldUpVC::btnClose);
    c.outlet("lblExclusiveFeatures", &HoldUpVC::lblExclusiveFeatures);
    c.outlet("lblWeListen", &HoldUpVC::lblWeListen);
    c.outlet("lblHoldUp", &HoldUpVC::lblHoldUp);
    c.outlet("lblYourSupportMatters", &HoldUpVC::lblYourSupportMatters);
    c.outlet("lblEveryUninstall", &HoldUpVC::lblEveryUninstall);
    c.outlet("lblStayBitLonger", &HoldUpVC::lblStayBitLonger);
    c.outlet("lblGiveUsChanceTo", &HoldUpVC::lblGiveUsChanceTo);
    c.outlet("lblThankyou", &HoldUpVC::lblThankyou);
    c.outlet("btnEmailFeedback", &HoldUpVC::btnEmailFeedback);
    c.outlet("btnClose", &HoldUpVC::btnCloseOutlet);
}

void HoldUpVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
}

void HoldUpVC::setupView() {
    FirebaseService::logEvent(AnalyticsEvents::deletingAppIcon, {});
    setAttributedLabel(exclusiveFeaturesText, exclusiveFeaturesBold, true);
    setAttributedLabel(weListenText, weListenBold, false);
    // Worked out once, from the title label as it is when the view has loaded.
    auto label = btnEmailFeedback->titleLabel();
    CGSize size = label ? label->frame().size : CGSize{0, 0};
    btnEmailFeedback->setTitleColor(gradientPatternColor(size), UIControlStateNormal);
}

void HoldUpVC::viewWillAppear(bool animated) {
    ParentViewController::viewWillAppear(animated);
    // Shown without a navigation controller, these only fill the navigation item.
    setupNavigationBar("", true);
    setLeftBarButton("Close");
}

void HoldUpVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

void HoldUpVC::btnEmail(const std::shared_ptr<GenericButton>&) {
    FirebaseService::logEvent(AnalyticsEvents::feedbackAppIcon, {});
    sendFeedbackMail();
}

void HoldUpVC::btnClose(const std::shared_ptr<GenericButton>&) {
    dismiss(true);
}

void HoldUpVC::setAttributedLabel(const std::string& text, const std::string& boldText,
                                  bool first) {
    setBoldLeadInText(first ? *lblExclusiveFeatures : *lblWeListen, text, boldText);
}

void HoldUpVC::sendFeedbackMail() {
    auto composer = supportMailComposer(*this, self<HoldUpVC>());
    if (composer) present(composer, true);
}

void HoldUpVC::mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                                     MFMailComposeResult, const std::optional<std::string>&) {
    if (controller) controller->dismiss(true);
}
