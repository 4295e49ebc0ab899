#pragma once
// The round set-up screen, between a tile of the home grid and the round: the category's
// picture, title and description, the round length (30 to 180 seconds in steps of 30, 60 on
// every new screen), the display-words switch and Start. Nothing chosen here is stored.
//
// Its presenter sets categoryObj before the view loads. "Close" dismisses it; a round started
// here is presented on top of it and, when it ends, takes this screen away with it.

#include <cstdint>
#include <memory>

#include "kit/ParentViewController.h"

class CategoryDataModel;
class NSLayoutConstraint;
class UIBarButtonItem;
class UIButton;
class UIImageView;
class UILabel;
class UISwitch;

class StartVC : public ParentViewController {
public:
    VM_CLASS(StartVC, ParentViewController)

    // How far one press of plus or minus moves the round length.
    static constexpr int64_t timeStep = 30;

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;

    // ---- ParentViewController -----------------------------------------------------------------
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;   // "Close"
    void rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;  // none

    // ---- actions (connected by the interface file) --------------------------------------------
    void btnPlus(const std::shared_ptr<NSObject>& sender);
    void btnMinus(const std::shared_ptr<NSObject>& sender);
    void btnStart(const std::shared_ptr<NSObject>& sender);

    // ---- outlets (weak; connected by the interface file) --------------------------------------
    Outlet<UILabel> lblTime{"lblTime"};
    Outlet<UILabel> lblTitle{"lblTitle"};
    Outlet<UIImageView> imgCategory{"imgCategory"};
    Outlet<UILabel> lblDesc{"lblDesc"};
    Outlet<NSLayoutConstraint> cnBottomOfLastView{"cnBottomOfLastView"};
    Outlet<UIButton> btnPlusOutlet{"btnPlus"};
    Outlet<UIButton> btnMinusOutlet{"btnMinus"};
    Outlet<UILabel> lblStart{"lblStart"};
    Outlet<UILabel> lblDisplayWords{"lblDisplayWords"};
    Outlet<UISwitch> switchDisplayWord{"switchDisplayWord"};

    // ---- fields -------------------------------------------------------------------------------
    int64_t currentTimeSeconds = 60;  // the round length; moved only by plus and minus
    int64_t maxTime = 180;            // where plus stops
    std::shared_ptr<CategoryDataModel> categoryObj;  // launch parameter, shared, never copied

private:
    void setupView();
    void showTime();
};
