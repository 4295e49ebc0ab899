/*
 * Connects the labels and buttons the appeal screens share and fixes their order of work: the base
 * loads first, then the subclass's setupView puts in its texts, usually through
 * setAttributedLabel.
 */
#include "settings/AppealVC.h"

#include "kit/GenericButton.h"
#include "kit/LabelExtensions.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(AppealVC, ParentViewController) {
    c.outlet("lblExclusiveFeatures", &AppealVC::lblExclusiveFeatures);
    c.outlet("lblWeListen", &AppealVC::lblWeListen);
    c.outlet("lblHoldUp", &AppealVC::lblHoldUp);
    c.outlet("lblYourSupportMatters", &AppealVC::lblYourSupportMatters);
    c.outlet("lblEveryUninstall", &AppealVC::lblEveryUninstall);
    c.outlet("lblStayBitLonger", &AppealVC::lblStayBitLonger);
    c.outlet("lblGiveUsChanceTo", &AppealVC::lblGiveUsChanceTo);
    c.outlet("lblThankyou", &AppealVC::lblThankyou);
    c.outlet("btnEmailFeedback", &AppealVC::btnEmailFeedback);
    // The field's name differs from the interface file's "btnClose", which leaves that name free
    // for a subclass's action method, as HoldUpVC has.
    c.outlet("btnClose", &AppealVC::btnCloseOutlet);
}

void AppealVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
}

void AppealVC::viewWillAppear(bool animated) {
    ParentViewController::viewWillAppear(animated);
    setupNavigationBar("", true);
    setLeftBarButton("Close");
}

void AppealVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

void AppealVC::setAttributedLabel(const std::string& text, const std::string& boldText,
                                  bool first) {
    // Dereferences the chosen label, so call it from setupView or later, when the outlets are
    // connected.
    setBoldLeadInText(first ? *lblExclusiveFeatures : *lblWeListen, text, boldText);
}
