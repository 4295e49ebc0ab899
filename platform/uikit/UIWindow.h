#pragma once
// The window: the root of the view tree, the root view controller, the orientation, the light or
// dark appearance, the safe area and the simulated status bar. The screens presented above the
// root, and how they look and move, are its ModalPresenter's (platform-internal).

#include <functional>
#include <memory>

#include "uikit/UIKitTypes.h"
#include "uikit/UIView.h"

class ModalPresenter;
class StatusBarView;
class UITraitCollection;
class UIViewController;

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
    // The last screen of the presented chain (the root when nothing is presented).
    std::shared_ptr<UIViewController> topPresentedController() const;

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

    // ---- status bar -------------------------------------------------------------------------
    // Answered by the top screen (alerts and sheets aside): hidden, style.
    bool statusBarHidden() const;
    UIStatusBarStyle statusBarStyle() const;
    // Asks the screens again and redraws the status bar when the answer changed (the
    // application calls it before every frame, so a screen's new answer shows at once).
    void updateStatusBarAppearance();

    // ---- UIView -----------------------------------------------------------------------------
    void layoutSubviews() override;

    // Called after every change to the presented chain or the root (the application redraws).
    std::function<void()> onChainChanged;

private:
    friend class ModalPresenter;

    std::shared_ptr<UIViewController> root_;
    std::shared_ptr<StatusBarView> statusBar_;
    std::unique_ptr<ModalPresenter> presenter_;
    bool isKey_ = false;
    bool visible_ = false;
    UIInterfaceOrientation orientation_ = UIInterfaceOrientation::portrait;
    UIUserInterfaceStyle appearance_ = UIUserInterfaceStyle::light;
};
