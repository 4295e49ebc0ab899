#pragma once
// The base of the views a finger operates: enabled, selected and highlighted flags, combined
// into a control state. A touch that begins in an enabled control highlights it while the finger
// stays inside; the tracking hooks below are where subclasses (and the actions) react.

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
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
};
