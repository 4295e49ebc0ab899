#pragma once
// Gesture recognizers: objects attached to a view that watch the touches of that view and of
// the views inside it, and call their targets' actions as a gesture is recognized. Targets are
// held weakly (a screen that attaches a recognizer to its own view would otherwise keep itself
// alive); the view holds its recognizers strongly, and a recognizer holds its view weakly.
//
// Delivery: the application hands every touch phase to GestureRecognizers::deliver() before it
// hands it to the touched view; deliver() answers whether the view should still get the phase.
// The recognizers that take part in a touch are those of the touched view and its ancestors,
// from the view outwards, as they were when the touch began. When one of them recognizes its
// gesture (and cancels touches in the view, the default), the touched view gets
// touchesCancelled once and nothing more of that touch, and the others that had not yet
// recognized anything fail.
//
//     void deliverTouches(UIView& view, const UITouchList& touches, const UIEvent* event,
//                         UITouchPhase phase) {
//         if (!GestureRecognizers::deliver(view, touches, event, phase)) return;
//         ... view.touchesBegan / Moved / Ended / Cancelled ...
//     }
//
// Until UIView carries addGestureRecognizer itself, attach with the free functions below.

#include <memory>
#include <string>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "foundation/NSObject.h"
#include "uikit/UIResponder.h"
#include "uikit/UITouch.h"

class UIView;
class UIEvent;
class UIGestureRecognizer;

// Raw values as the platform defines them; recognized is the same as ended.
enum class UIGestureRecognizerState : int {
    possible = 0,
    began = 1,
    changed = 2,
    ended = 3,
    cancelled = 4,
    failed = 5,
    recognized = 3,
};

class UIGestureRecognizer : public NSObject {
public:
    VM_CLASS(UIGestureRecognizer, NSObject)

    UIGestureRecognizer() = default;
    UIGestureRecognizer(const std::shared_ptr<NSObject>& target, const std::string& action);

    // The action is performed with the recognizer as its argument. Adding a target and action
    // twice keeps one.
    void addTarget(const std::shared_ptr<NSObject>& target, const std::string& action);
    // A null target removes the action from every target; an empty action removes all of them.
    void removeTarget(const NSObject* target, const std::string& action);

    UIGestureRecognizerState state() const { return state_; }
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // Where the last touch is, in the view's coordinates (null: the root's).
    CGPoint location(const UIView* in) const;

    // ---- for the delivery and subclasses -----------------------------------------------------
    virtual void touchesBegan(const UITouchList& touches, const UIEvent* event);
    virtual void touchesMoved(const UITouchList& touches, const UIEvent* event);
    virtual void touchesEnded(const UITouchList& touches, const UIEvent* event);
    virtual void touchesCancelled(const UITouchList& touches, const UIEvent* event);
    // Back to possible, for the next gesture.
    virtual void reset();

protected:
    // Moves to the state; began, changed, ended and cancelled call the actions (after the
    // touched view's touches are cancelled, when this is the first recognition of the touch).
    void setState(UIGestureRecognizerState state);
    // How far the touch has moved since it began, in points.
    CGFloat distanceMoved() const;

private:
    friend struct GestureRecognizerAccess;
    struct TargetAction {
        std::weak_ptr<NSObject> target;
        const NSObject* identity;
        std::string action;
    };
    std::vector<TargetAction> targets_;
    std::weak_ptr<UIView> view_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::shared_ptr<UITouch> touch_;  // the touch being watched
    CGPoint startLocation_;           // where it began, in root coordinates
};

// What UIView::addGestureRecognizer and its kin do, kept beside the view.
void addGestureRecognizer(UIView& view, const std::shared_ptr<UIGestureRecognizer>& recognizer);
void removeGestureRecognizer(UIView& view, const UIGestureRecognizer& recognizer);
std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers(const UIView& view);

namespace GestureRecognizers {
// Hands a touch phase to the recognizers taking part in the touch; false when the touched view
// must not get it (a recognizer has taken the touch over).
bool deliver(UIView& touchedView, const UITouchList& touches, const UIEvent* event,
             UITouchPhase phase);
// Forgets the touch in progress (between tests).
void reset();
}  // namespace GestureRecognizers
