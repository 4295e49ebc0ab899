#pragma once
// How To Play: how to hold the device, the two tilts, the round clock and the confirm button,
// all laid out by the interface file "HowToPlayVC". The same screen is the first-run
// onboarding root (confirming finishes onboarding and moves to Home) and the help page opened
// from Settings (confirming closes it).

#include <memory>

#include "kit/ParentViewController.h"

class GenericButton;
class NSLayoutConstraint;
class UIBarButtonItem;

class HowToPlayVC : public ParentViewController {
public:
    VM_CLASS(HowToPlayVC, ParentViewController)

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- ParentViewController -----------------------------------------------------------------
    // "Close", shown on 667- and 736-point-tall screens only, does what the confirm button does.
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;

    // Onboarding: stores "isAllSetup" = true and rebuilds the root (then Home). From Settings:
    // dismisses the screen.
    void finishOnboardingOrDismiss();

    // Connecting the outlet gives the button its touch-up-inside closure, which holds the
    // screen weakly.
    void setBtnGotIt(const std::shared_ptr<GenericButton>& button);

    // ---- fields -------------------------------------------------------------------------------
    Outlet<GenericButton> btnGotIt{"btnGotIt"};
    Outlet<NSLayoutConstraint> cnBottomOfGotIt{"cnBottomOfGotIt"};
    Outlet<NSLayoutConstraint> cnTopOfGotIt{"cnTopOfGotIt"};
    // True while the screen is the onboarding root; Settings sets it to false.
    bool isFromOnboarding = true;

private:
    void setupView();
};
