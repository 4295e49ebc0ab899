/*
 * Connects the interface file's views to the Settings screen and turns taps into navigation. The
 * rows share one action and are told apart by tag alone, so the tags in the interface file and the
 * enum here must agree. Both Done controls end in the same animated dismiss, which also closes the
 * navigation controller around this screen.
 */
#include "settings/ProfileVC.h"

#include "game/HowToPlayVC.h"
#include "kit/ButtonExtensions.h"
#include "kit/GenericLabel.h"
#include "kit/ScreenHelpers.h"
#include "services/AddressSettings.h"
#include "settings/GeneralVC.h"
#include "uikit/UIButton.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScrollView.h"

VM_REGISTER_CLASS(ProfileVC, ParentViewController) {
    c.action("btnProfileOptionsClicked:", &ProfileVC::btnProfileOptionsClicked);
    // Bound through a setter, unlike the plain fields below, because connecting this one must also
    // install its tap handler.
    c.outlet("btnDone", &ProfileVC::setBtnDone);
    c.outlet("scrollView", &ProfileVC::scrollView);
    c.outlet("btnShare", &ProfileVC::btnShare);
    c.outlet("lblGeneral", &ProfileVC::lblGeneral);
    c.outlet("lblGeneralIcon", &ProfileVC::lblGeneralIcon);
    c.outlet("lblRateMore", &ProfileVC::lblRateMore);
    c.outlet("lblRateMoreIcon", &ProfileVC::lblRateMoreIcon);
    c.outlet("lblMoreInstruction", &ProfileVC::lblMoreInstruction);
    c.outlet("lblMoreInstructionIcon", &ProfileVC::lblMoreInstructionIcon);
}

namespace {
enum OptionTag : int { general = 1, writeReview = 2, howToPlay = 3 };
}  // namespace

void ProfileVC::setBtnDone(const std::shared_ptr<UIButton>& button) {
    // Stored before the null check, so connecting null clears the outlet and adds no handler.
    btnDone = button;
    if (!button) return;
    addTouchUpInsideHandler(*button, *this, [](ProfileVC& screen) { screen.dismiss(true); });
}

void ProfileVC::viewWillAppear(bool animated) {
    ParentViewController::viewWillAppear(animated);
    setupNavigationBar("Settings", true);
    setLeftBarButton("Done");
}

void ProfileVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

void ProfileVC::btnProfileOptionsClicked(const std::shared_ptr<UIButton>& sender) {
    if (!sender) return;
    switch (sender->tag()) {
        case general:
            present(std::make_shared<UINavigationController>(loadFromNib<GeneralVC>()), true);
            break;
        case writeReview:
            // No canOpenURL first, and nothing comes back: the screen stays as it is.
            openOutside(writeReviewLinkUpperId());
            break;
        case howToPlay: {
            auto help = loadFromNib<HowToPlayVC>();
            // Set before presenting, so the help screen already knows its mode when it appears.
            help->isFromOnboarding = false;
            present(std::make_shared<UINavigationController>(help), true);
            break;
        }
        default:
            break;
    }
}
