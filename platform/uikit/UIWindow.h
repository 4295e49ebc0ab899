#pragma once
// The window: the root of the view tree, the root view controller, the chain of presented
// screens laid out above it, the orientation, the light or dark appearance, the safe area and
// the simulated status bar.

#include <functional>
#include <memory>

#include "uikit/UIKitTypes.h"
#include "uikit/UIView.h"

class UIViewController;
class UITraitCollection;
class StatusBarView;

class UIWindow : public UIView {
public:
    VM_CLASS(UIWindow, UIView)

    UIWindow();
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    // Swapping the root takes the old root's whole chain (presented screens included) out of
    // the window; the new root gets will/did appear once the window is visible.
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);
    void makeKeyAndVisible();
    bool isKeyWindow() const { return isKey_; }
    bool isVisible() const { return visible_; }
    std::shared_ptr<UIWindow> windowIfRoot() const override;

    // ---- orientation, appearance, safe area -------------------------------------------------
    UIInterfaceOrientation orientation() const { return orientation_; }
    // Turns the window (width and height swap between portrait and landscape) and lays the
    // screens out again; every screen gets the new traits.
    void setOrientation(UIInterfaceOrientation orientation);
    UIUserInterfaceStyle appearance() const { return appearance_; }
    void setAppearance(UIUserInterfaceStyle style);
    std::shared_ptr<UITraitCollection> currentTraits() const;
    // The parts of the window covered by the notch, the status bar and the home indicator.
    UIEdgeInsets safeAreaInsets() const;
    // A tablet-sized screen (its shorter side at least 600 points).
    static bool isTablet();

    // ---- presentation (used by UIViewController) --------------------------------------------
    void presentController(const std::shared_ptr<UIViewController>& presenter,
                           const std::shared_ptr<UIViewController>& presented, bool animated,
                           std::function<void()> completion);
    // Dismisses everything presented above `presenter`.
    void dismissAbove(const std::shared_ptr<UIViewController>& presenter, bool animated,
                      std::function<void()> completion);
    // The last screen of the presented chain (the root when nothing is presented).
    std::shared_ptr<UIViewController> topPresentedController() const;
    // For a sheet that can be swiped down or closed with Escape: dismisses the top screen when
    // it allows it. True when something was dismissed.
    bool dismissTopSheetIfAllowed();
    bool isTransitioning() const { return transitions_ > 0; }

    void layoutSubviews() override;
    // Status bar answered by the top screen: hidden, style.
    bool statusBarHidden() const;
    UIStatusBarStyle statusBarStyle() const;

    // Called after every change to the presented chain or the root (the application redraws).
    std::function<void()> onChainChanged;

private:
    void layoutController(const std::shared_ptr<UIViewController>& vc);
    // The screen that answers the status-bar questions: the top of the chain, alerts aside.
    std::shared_ptr<UIViewController> statusBarOwner() const;
    UIModalPresentationStyle effectiveStyle(const UIViewController& vc) const;
    CGRect frameForPresented(UIModalPresentationStyle style) const;
    void updateCoveredViews();
    void finishTransition(std::function<void()> completion, bool animated);

    std::shared_ptr<UIViewController> root_;
    std::shared_ptr<StatusBarView> statusBar_;
    bool isKey_ = false;
    bool visible_ = false;
    UIInterfaceOrientation orientation_ = UIInterfaceOrientation::portrait;
    UIUserInterfaceStyle appearance_ = UIUserInterfaceStyle::light;
    int transitions_ = 0;
};
