#pragma once
// The round set-up screen, between a tile of the home grid and the round: the category's
// picture, title and description, the round length (within the game's rules, the default on
// every new screen), the display-words switch and Start. Nothing chosen here is stored.
//
// Its presenter sets categoryObj before the view loads. "Close" dismisses it; a round started
// here is presented on top of it and, when it ends, takes this screen away with it.

#include <cstdint>
#include <memory>

#include "game/GameRules.h"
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

    // How far one press of plus or minus moves the round length, and where plus stops.
    static constexpr int64_t timeStep = GameRules::timeStep;
    static constexpr int64_t maxTime = GameRules::maxTime;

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
    int64_t currentTimeSeconds = GameRules::defaultTime;  // moved only by plus and minus
    std::shared_ptr<CategoryDataModel> categoryObj;       // launch parameter, shared, never copied

private:
    void setupView();
    void showTime();
};
