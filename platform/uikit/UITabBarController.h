#pragma once
// Screens side by side behind tabs: the selected one fills the view above the tab bar. Only as
// much as the game's rules need: which screen is selected, and showing or hiding the bar.

#include <cstddef>
#include <memory>
#include <vector>

#include "uikit/UIViewController.h"

class UITabBar;

class UITabBarController : public UIViewController {
public:
    VM_CLASS(UITabBarController, UIViewController)

    // selectedIndex() when nothing is selected.
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    UITabBarController();
    ~UITabBarController() override;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return tabs_; }
    // Selects the first screen when the selected one is not among the new ones.
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                            bool animated);
    // Null when there are no screens.
    std::shared_ptr<UIViewController> selectedViewController() const;
    size_t selectedIndex() const { return selected_; }
    // An index out of range is ignored.
    void setSelectedIndex(size_t index);
    std::shared_ptr<UITabBar> tabBar() const { return tabBar_; }

    // ---- UIViewController -------------------------------------------------------------------
    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<UIViewController> childForStatusBarStyle() const override;
    std::vector<std::shared_ptr<UIViewController>> childrenOnScreen() const override;

    // For the tab view: places the selected screen and the bar.
    void layoutTabView();

private:
    void select(size_t index);
    void installSelectedView();

    std::vector<std::shared_ptr<UIViewController>> tabs_;
    size_t selected_ = kNotFound;
    std::shared_ptr<UITabBar> tabBar_;
};
