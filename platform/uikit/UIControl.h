#pragma once
// The base of the views a finger operates: enabled, selected and highlighted flags, combined
// into a control state. A touch that begins in an enabled control highlights it while the finger
// stays inside; the tracking hooks below are where subclasses (and the actions) react.
//
// Target-action: targets are held weakly, as on the platform; a null target sends the action
// up the responder chain from the control. The touch events come from the tracking: touchDown
// when a touch begins, touchUpInside or touchUpOutside when it ends (inside means within the
// bounds), touchCancel when it is cancelled.

#include <string>
#include <vector>

#include "uikit/UIControlEvents.h"
#include "uikit/UIView.h"

// A bit set; normal is the empty set.
enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

class UIControl : public UIView {
public:
    VM_CLASS(UIControl, UIView)

    UIControl() = default;
    explicit UIControl(const CGRect& frame) : UIView(frame) {}

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }

    // ---- target-action ----------------------------------------------------------------------
    // Registering a target and action that are already registered adds only the new events, so
    // one event never calls the same target and action twice.
    void addTarget(const std::shared_ptr<NSObject>& target, const std::string& action,
                   UIControlEvents forEvents);
    // A null target removes the action (or, with an empty action, every action) for the events
    // from every target.
    void removeTarget(const NSObject* target, const std::string& action, UIControlEvents forEvents);
    // Calls, in registration order, every action registered for one of the events:
    // target->perform(action, this control).
    void sendActions(UIControlEvents forEvents);
    // The actions registered for the target (null: the responder chain) and the event.
    std::vector<std::string> actions(const NSObject* forTarget, UIControlEvents forEvent) const;
    // Whether anything is registered for one of the events.
    bool hasActions(UIControlEvents forEvents) const;

    // UIResponder
    void touchesBegan(const UITouchList& touches, const UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, const UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, const UIEvent* event) override;

protected:
    // Called after any of the three flags changed.
    virtual void stateDidChange() {}
    // Tracking of one touch; the defaults keep the highlight in step with the finger.
    virtual bool beginTracking(const UITouch& touch, const UIEvent* event);
    virtual bool continueTracking(const UITouch& touch, const UIEvent* event);
    // `inside` tells whether the touch ended within the bounds.
    virtual void endTracking(const UITouch& touch, const UIEvent* event, bool inside);
    virtual void cancelTracking(const UIEvent* event);

private:
    struct TargetAction {
        std::weak_ptr<NSObject> target;
        const NSObject* identity = nullptr;  // null: the responder chain
        std::string action;
        UIControlEvents events;
    };
    std::vector<TargetAction> targetActions_;  // in registration order
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
};
