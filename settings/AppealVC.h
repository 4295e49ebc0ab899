#pragma once
// What the screen before deleting the game and the one-time thank-you popup share: one layout
// of a heading, a few lines of text, two bullet lines with bold lead-ins and two buttons, shown
// without a navigation controller of its own, with "Close" in its navigation item. Each screen
// keeps its own texts, actions and set-up.

#include <memory>
#include <string>

#include "kit/ParentViewController.h"

class GenericButton;
class UIBarButtonItem;
class UILabel;

class AppealVC : public ParentViewController {
public:
    VM_CLASS(AppealVC, ParentViewController)

    // ---- UIViewController ---------------------------------------------------------------------
    // The base's, then the screen's own set-up.
    void viewDidLoad() override;
    // Shown without a navigation controller, these only fill the navigation item: an empty
    // large title and "Close".
    void viewWillAppear(bool animated) override;

    // ---- ParentViewController -----------------------------------------------------------------
    // "Close", where a bar shows it.
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;

    // Puts one bullet line on lblExclusiveFeatures (first) or lblWeListen: white, the rounded
    // regular face at 16 points, the bold face over the first occurrence of boldText.
    void setAttributedLabel(const std::string& text, const std::string& boldText, bool first);

    // ---- outlets (weak; connected by the interface file), in declared order -------------------
    Outlet<UILabel> lblExclusiveFeatures{"lblExclusiveFeatures"};
    Outlet<UILabel> lblWeListen{"lblWeListen"};
    Outlet<UILabel> lblHoldUp{"lblHoldUp"};
    Outlet<UILabel> lblYourSupportMatters{"lblYourSupportMatters"};
    Outlet<UILabel> lblEveryUninstall{"lblEveryUninstall"};
    Outlet<UILabel> lblStayBitLonger{"lblStayBitLonger"};
    Outlet<UILabel> lblGiveUsChanceTo{"lblGiveUsChanceTo"};
    Outlet<UILabel> lblThankyou{"lblThankyou"};
    Outlet<GenericButton> btnEmailFeedback{"btnEmailFeedback"};
    Outlet<GenericButton> btnCloseOutlet{"btnClose"};

protected:
    // Runs once, when the view has loaded.
    virtual void setupView() = 0;
};
