#pragma once
// A stack of screens with a navigation bar. The top screen's view fills the whole navigation
// view and the bar is drawn over its top, as a translucent bar is on the platform; a screen
// keeps its own content clear of the bar with contentInsetTop().
//
// The stack changes at once; the appearance calls stay balanced: on a push the old top gets
// will/did disappear and the new top will/did appear, on a pop the other way round. With
// animation the new view slides in (out, on a pop) over 0.35 s and the did-calls come at the
// end; a second change meanwhile finishes the first at once.
//
// Made with a root screen the controller cannot yet take it as a child (no shared owner exists
// inside a constructor); it does on first use of the stack or the view.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/UIViewController.h"

class UINavigationBar;

class UINavigationController : public UIViewController {
public:
    VM_CLASS(UINavigationController, UIViewController)

    static constexpr double kTransitionDuration = 0.35;

    UINavigationController();
    explicit UINavigationController(const std::shared_ptr<UIViewController>& rootViewController);
    // init(navigationBarClass:toolbarClass:): the bar is made of the named class (a registered
    // UINavigationBar class; none or any other name gives the plain bar). This platform draws no
    // toolbar, so the toolbar class is only kept.
    UINavigationController(const std::optional<std::string>& navigationBarClass,
                           const std::optional<std::string>& toolbarClass);
    // init(nibName:bundle:): the bundle is always the main one here.
    explicit UINavigationController(const std::optional<std::string>& nibName);
    const std::optional<std::string>& toolbarClass() const { return toolbarClass_; }
    ~UINavigationController() override;

    // ---- the stack --------------------------------------------------------------------------
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                            bool animated);
    // A screen already on the stack is not pushed again.
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // The root stays: popping it does nothing and answers null.
    std::shared_ptr<UIViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewController(bool animated);
    std::shared_ptr<UIViewController> topViewController() const;
    // The screen this controller presents, if any, else the top screen.
    std::shared_ptr<UIViewController> visibleViewController() const;

    // ---- the bar ----------------------------------------------------------------------------
    std::shared_ptr<UINavigationBar> navigationBar();
    // The bar's own hidden flag, so hiding the bar directly counts too.
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated);
    // The bar shows the top items again (a title or an item changed).
    void navigationBarNeedsUpdate();
    // How far from the top of this controller's view the top screen's content is clear of the
    // bar (of the status bar and notch when the bar is hidden).
    CGFloat contentInsetTop() const;
    // The part of the window behind this controller's view that the status bar, the notch and
    // the home indicator cover: the window's safe area for a controller that fills the window,
    // nothing at the top of a sheet.
    UIEdgeInsets windowInsets() const;

    // ---- UIViewController -------------------------------------------------------------------
    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<UIViewController> childForStatusBarStyle() const override;
    std::vector<std::shared_ptr<UIViewController>> childrenOnScreen() const override;

    // For the navigation view: places the bar and the screens.
    void layoutNavigationView();

private:
    struct Transition {
        bool push = true;
        std::shared_ptr<UIViewController> from, to;
        double start = 0;
        bool appearanceCalls = false;
        int generation = 0;
    };
    void adoptPending();
    void replaceTop(const std::shared_ptr<UIViewController>& from,
                    const std::shared_ptr<UIViewController>& to, bool push, bool animated);
    void finishTransition();
    void scheduleFrame(int generation);
    void syncBarItems();
    void installTopView();

    std::vector<std::shared_ptr<UIViewController>> stack_;
    bool adopted_ = true;  // false while the root given to the constructor waits to be a child
    std::shared_ptr<UINavigationBar> bar_;
    std::optional<Transition> transition_;
    int generation_ = 0;
    std::optional<std::string> toolbarClass_;
};
