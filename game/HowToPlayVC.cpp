#include "game/HowToPlayVC.h"

#include "foundation/UserDefaults.h"
#include "kit/AppColors.h"
#include "kit/AppServices.h"
#include "kit/ButtonExtensions.h"
#include "kit/DeviceValues.h"
#include "kit/GenericButton.h"
#include "kit/WindowValues.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(HowToPlayVC, ParentViewController) {
    c.outlet("btnGotIt", &HowToPlayVC::setBtnGotIt);
    c.outlet("cnBottomOfGotIt", &HowToPlayVC::cnBottomOfGotIt);
    c.outlet("cnTopOfGotIt", &HowToPlayVC::cnTopOfGotIt);
}

namespace {
// The two phone heights on which the confirm button needs more room and "Close" is offered.
bool isCompactPhoneHeight() {
    return isScreenHeight667() || isScreenHeight736();
}
}  // namespace

void HowToPlayVC::setBtnGotIt(const std::shared_ptr<GenericButton>& button) {
    btnGotIt = button;
    if (!button) return;
    addTouchUpInsideHandler(*button, *this,
                            [](HowToPlayVC& screen) { screen.finishOnboardingOrDismiss(); });
}

void HowToPlayVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
}

void HowToPlayVC::setupView() {
    if (isCompactPhoneHeight()) {
        cnBottomOfGotIt->setConstant(50);
        cnTopOfGotIt->setConstant(25);
    }
    // Worked out once, from the title label as it is when the view has loaded; later layout
    // does not repaint it.
    setGradientTitleColor(*btnGotIt);
}

void HowToPlayVC::viewWillAppear(bool animated) {
    ParentViewController::viewWillAppear(animated);
    setupNavigationBar("How To Play", true);
    if (isCompactPhoneHeight()) setLeftBarButton("Close");
}

void HowToPlayVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    finishOnboardingOrDismiss();
}

void HowToPlayVC::finishOnboardingOrDismiss() {
    if (!isFromOnboarding) {
        dismiss(true);
        return;
    }
    userDefaults().setValue(true, LocalSettingsKeys::isAllSetup);
    userDefaults().synchronize();
    if (auto delegate = appServices()) delegate->setupRootViewController();
}
