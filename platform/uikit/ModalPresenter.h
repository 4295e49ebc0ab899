#pragma once
// A window's presentations in one place: the screens presented above the root, the style each
// resolves to, how each looks, the slide or fade in and out, and a finger dragging a sheet down.
// Inside the platform only: screens present and dismiss through UIViewController, which hands
// over to the presenter of their window; the application hands it touches and Escape. Each
// screen keeps its presentation state (its links, container, dimming view, progress and
// resolved style) privately, and this class is the only one that changes it.
//
// Presentations look as on the phone, made of ordinary views: a sheet's container with rounded
// corners (the top ones only on a phone) over a black dimming view; on a phone the screen behind
// a page sheet is shrunk, moved up under the status bar and rounded, on black. Sheets and
// full-screen covers slide in and out by a progress value that a finger's drag also moves;
// cross-dissolves and over-full-screen screens (alerts) fade.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "uikit/UIKitTypes.h"
#include "uikit/UITouch.h"

class UIView;
class UIViewController;
class UIWindow;

class ModalPresenter {
public:
    explicit ModalPresenter(UIWindow& window);
    ~ModalPresenter();
    ModalPresenter(const ModalPresenter&) = delete;
    ModalPresenter& operator=(const ModalPresenter&) = delete;

    static ModalPresenter& of(const UIWindow& window);

    // ---- presenting and dismissing ----------------------------------------------------------
    // UIViewController::present: `from` presents from its outermost container, which must be in
    // a window and present nothing yet (else a warning, and nothing happens).
    static void present(UIViewController& from, const std::shared_ptr<UIViewController>& presented,
                        bool animated, std::function<void()> completion);
    // UIViewController::dismiss: a screen that presents something dismisses the whole chain
    // above it; one that presents nothing is dismissed by its presenter.
    static void dismiss(UIViewController& from, bool animated, std::function<void()> completion);
    // Dismisses everything presented above `presenter`.
    void dismissAbove(const std::shared_ptr<UIViewController>& presenter, bool animated,
                      std::function<void()> completion);
    bool isTransitioning() const { return transitions_ > 0; }

    // ---- the screens in the window ----------------------------------------------------------
    // Swapping the root takes the old root's whole chain (presented screens included) out of
    // the window; the new root gets will/did appear once the window is visible.
    void setRoot(const std::shared_ptr<UIViewController>& root);
    // The root and, above it, each presented screen (its outermost container); empty without a
    // root.
    std::vector<std::shared_ptr<UIViewController>> screens() const;
    // The screen that answers the status-bar questions: the top of the chain, alerts and sheets
    // aside.
    std::shared_ptr<UIViewController> statusBarOwner() const;
    // A phone's sheet pushes a screen back; the black around it wants a light status bar.
    bool isPushedBack() const { return pushedBack_; }
    // Sends the window's traits to every screen, calling traitCollectionDidChange where they are
    // new or changed (every time when forced: a rotation).
    void sendTraits(bool force);

    // ---- what a presented screen is ---------------------------------------------------------
    // The style the presentation resolved to when it was made (automatic resolved).
    static UIModalPresentationStyle resolvedStyle(const UIViewController& vc);
    // The presented screen's frame in the window, and the view that dims what lies behind a
    // sheet; null when there is none.
    static std::shared_ptr<UIView> containerView(const UIViewController& vc);
    static std::shared_ptr<UIView> dimmingView(const UIViewController& vc);
    // The part of the window behind a screen that the status bar, the notch and the home
    // indicator cover: the window's safe area for a screen that fills the window, nothing at the
    // top of a sheet.
    UIEdgeInsets insetsBehind(const UIViewController& vc) const;

    // ---- the window's layout pass -----------------------------------------------------------
    // Places the root's view and every presented screen as its adapted style says.
    void layout();
    // Screens under a full-screen presentation are not drawn; everything else stays in place.
    void updateCoveredViews();

    // ---- sheets closed by Escape or dragged down --------------------------------------------
    // For a sheet that can be swiped down or closed with Escape: dismisses the top screen when
    // it allows it. True when something was dismissed. A presentation that adapted to full
    // screen (a sheet on a phone turned on its side) is no sheet and stays.
    bool dismissTopSheetIfAllowed();
    // The top screen when it is shown as a sheet right now, else null.
    std::shared_ptr<UIViewController> topSheet() const;
    // The application offers every touch (window coordinates) here before the views get it. A
    // finger that goes down on a sheet and then moves down drags the sheet with it; let go far
    // enough (or flicked) it closes the sheet where the sheet allows, else the sheet springs
    // back. A sheet that may not close gives a little and springs back.
    enum class SheetTouch {
        passed,  // the views get the touch as usual
        taken,   // the presenter took the touch over just now: the views' touch is cancelled
        kept,    // the presenter is dragging the sheet; the views get nothing
    };
    SheetTouch trackSheetTouch(UITouchPhase phase, CGPoint point, double time);
    // A sheet under a finger goes back in place and the drag is over (the window turns).
    void cancelSheetDrag();

private:
    std::shared_ptr<UIWindow> window() const;
    // The screens presented above `vc` (the outermost container of each), bottom first.
    static std::vector<std::shared_ptr<UIViewController>> chainAbove(
        const std::shared_ptr<UIViewController>& vc);
    void present(const std::shared_ptr<UIViewController>& presenter,
                 const std::shared_ptr<UIViewController>& presented, bool animated,
                 std::function<void()> completion);
    // The style a new presentation takes on this window (automatic and the sheets adapted).
    UIModalPresentationStyle resolve(const UIViewController& presented) const;
    // A sheet on a phone is full screen while the phone is on its side.
    UIModalPresentationStyle effectiveStyle(const UIViewController& vc) const;
    CGRect frameForPresented(UIModalPresentationStyle style) const;
    void layoutPresented(const std::shared_ptr<UIViewController>& vc);
    void finishTransition(std::function<void()> completion, bool animated);
    bool sheetMayClose(const std::shared_ptr<UIViewController>& sheet) const;
    // Dismisses a sheet the way a swipe does, telling its presentation controller's delegate.
    void closeSheet(const std::shared_ptr<UIViewController>& sheet);
    // Puts every presented screen's container, dimming and the screens pushed back behind
    // phone sheets where their presentation progress and adapted style say.
    void updatePresentationLooks();
    void animateProgress(const std::shared_ptr<UIViewController>& vc, double to, double duration);
    void removePresentationViews(const std::shared_ptr<UIViewController>& vc);
    void endSheetDrag();

    struct SheetDrag {
        std::weak_ptr<UIViewController> sheet;
        CGPoint start;
        bool active = false;
        bool mayClose = false;
        double lastY = 0, lastTime = 0, speed = 0;  // points a second, downward positive
    };

    UIWindow& window_;  // owns this presenter
    int transitions_ = 0;
    SheetDrag drag_;
    bool pushedBack_ = false;  // a phone's sheet pushes a screen back: black around it
    // The latest progress animation of each screen; an older one stops stepping, so a
    // spring-back hands over to a dismissal without a fight.
    std::map<const UIViewController*, unsigned> progressAnimations_;
    unsigned progressAnimationCount_ = 0;
};
