#pragma once
// The Settings screen, opened from the home screen's gear inside a navigation controller of its
// own: option rows laid out by the interface file "ProfileVC" (General settings, a review in the
// store, How To Play), picked by the tapped row's tag, and two ways to close it: "Done" in the
// bar and the Done button in the screen.

#include <memory>

#include "kit/ParentViewController.h"

class GenericLabel;
class UIButton;
class UIScrollView;

class ProfileVC : public ParentViewController {
public:
    VM_CLASS(ProfileVC, ParentViewController)

    // ---- UIViewController ---------------------------------------------------------------------
    void viewWillAppear(bool animated) override;

    // ---- ParentViewController -----------------------------------------------------------------
    // "Done" in the bar.
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;

    // The option rows' action ("btnProfileOptionsClicked:"): 1 General settings, 2 the store's
    // write-review page, 3 How To Play in its help mode; any other tag nothing.
    void btnProfileOptionsClicked(const std::shared_ptr<UIButton>& sender);

    // Connecting the outlet gives the button a touch-up-inside closure that holds the screen
    // weakly and dismisses it.
    void setBtnDone(const std::shared_ptr<UIButton>& button);

    // ---- fields: the interface file's views ---------------------------------------------------
    Outlet<UIButton> btnDone{"btnDone"};
    // Connected; no code uses them.
    Outlet<UIScrollView> scrollView{"scrollView"};
    Outlet<UIButton> btnShare{"btnShare"};
    Outlet<GenericLabel> lblGeneral{"lblGeneral"};
    Outlet<GenericLabel> lblGeneralIcon{"lblGeneralIcon"};
    Outlet<GenericLabel> lblRateMore{"lblRateMore"};
    Outlet<GenericLabel> lblRateMoreIcon{"lblRateMoreIcon"};
    Outlet<GenericLabel> lblMoreInstruction{"lblMoreInstruction"};
    Outlet<GenericLabel> lblMoreInstructionIcon{"lblMoreInstructionIcon"};
};
