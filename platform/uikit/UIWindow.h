#pragma once
// The window: the root of the view tree, the root view controller, the chain of presented
// screens laid out above it, the orientation, the light or dark appearance, the safe area and
// the simulated status bar.
//
// Presentations look as on the phone, made of ordinary views: a sheet's container with rounded
// corners (the top ones only on a phone) over a black dimming view; on a phone the screen behind
// a page sheet is shrunk, moved up under the status bar and rounded, on black. Sheets and
// full-screen covers slide in and out by a progress value that a finger's drag also moves;
// cross-dissolves and over-full-screen screens (alerts) fade.

#include <functional>
#include <map>
#include <memory>

#include "uikit/UIKitTypes.h"
#include "uikit/UITouch.h"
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
    // it allows it. True when something was dismissed. A presentation that adapted to full
    // screen (a sheet on a phone turned on its side) is no sheet and stays.
    bool dismissTopSheetIfAllowed();
    // The top screen when it is shown as a sheet right now, else null.
    std::shared_ptr<UIViewController> topSheet() const;
    bool isTransitioning() const { return transitions_ > 0; }

    // ---- dragging a sheet down --------------------------------------------------------------
    // The application offers every touch (window coordinates) here before the views get it. A
    // finger that goes down on a sheet and then moves down drags the sheet with it; let go far
    // enough (or flicked) it closes the sheet where the sheet allows, else the sheet springs
    // back. A sheet that may not close gives a little and springs back.
    enum class SheetTouch {
        passed,  // the views get the touch as usual
        taken,   // the window took the touch over just now: the views' touch is cancelled
        kept,    // the window is dragging the sheet; the views get nothing
    };
    SheetTouch trackSheetTouch(UITouchPhase phase, CGPoint point, double time);
    bool isDraggingSheet() const { return drag_.active; }

    void layoutSubviews() override;
    // Status bar answered by the top screen: hidden, style.
    bool statusBarHidden() const;
    UIStatusBarStyle statusBarStyle() const;
    // Asks the screens again and redraws the status bar when the answer changed (the
    // application calls it before every frame, so a screen's new answer shows at once).
    void updateStatusBarAppearance();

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
    bool sheetMayClose(const std::shared_ptr<UIViewController>& sheet) const;
    // Dismisses a sheet the way a swipe does, telling its presentation controller's delegate.
    void closeSheet(const std::shared_ptr<UIViewController>& sheet);
    // Puts every presented screen's container, dimming and the screens pushed back behind
    // phone sheets where their presentation progress and adapted style say.
    void updatePresentationLooks();
    void animateProgress(const std::shared_ptr<UIViewController>& vc, double to, double duration,
                         std::function<void()> done = nullptr);
    void removePresentationViews(const std::shared_ptr<UIViewController>& vc);
    void endSheetDrag();

    struct SheetDrag {
        std::weak_ptr<UIViewController> sheet;
        CGPoint start;
        bool active = false;
        bool mayClose = false;
        double lastY = 0, lastTime = 0, speed = 0;  // points a second, downward positive
    };

    std::shared_ptr<UIViewController> root_;
    std::shared_ptr<StatusBarView> statusBar_;
    bool isKey_ = false;
    bool visible_ = false;
    UIInterfaceOrientation orientation_ = UIInterfaceOrientation::portrait;
    UIUserInterfaceStyle appearance_ = UIUserInterfaceStyle::light;
    int transitions_ = 0;
    SheetDrag drag_;
    bool pushedBack_ = false;  // a phone's sheet pushes a screen back: black around it
    // The latest progress animation of each screen; an older one stops stepping, so a
    // spring-back hands over to a dismissal without a fight.
    std::map<const UIViewController*, unsigned> progressAnimations_;
    unsigned progressAnimationCount_ = 0;
};
