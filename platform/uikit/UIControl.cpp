#include "uikit/UIControl.h"

#include "uikit/PropertyValues.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(UIControl, UIView) {
    c.property("enabled", [](NSObject& o, const Any& v) {
        auto f = PropertyValues::flag(v);
        if (f) static_cast<UIControl&>(o).setEnabled(*f);
        return f.has_value();
    });
    c.property("selected", [](NSObject& o, const Any& v) {
        auto f = PropertyValues::flag(v);
        if (f) static_cast<UIControl&>(o).setSelected(*f);
        return f.has_value();
    });
}

void UIControl::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_) highlighted_ = false;
    stateDidChange();
    setNeedsDisplay();
}

void UIControl::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
    setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

unsigned UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (highlighted_) s |= UIControlStateHighlighted;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    return s;
}

bool UIControl::beginTracking(const UITouch& touch, const UIEvent* event) {
    (void)touch, (void)event;
    setHighlighted(true);
    return true;
}

bool UIControl::continueTracking(const UITouch& touch, const UIEvent* event) {
    setHighlighted(point(touch.location(this), event));
    return true;
}

void UIControl::endTracking(const UITouch& touch, const UIEvent* event, bool inside) {
    (void)touch, (void)event, (void)inside;
    setHighlighted(false);
}

void UIControl::cancelTracking(const UIEvent* event) {
    (void)event;
    setHighlighted(false);
}

// A control keeps the touches it tracks: they do not travel up the responder chain.
void UIControl::touchesBegan(const UITouchList& touches, const UIEvent* event) {
    if (!enabled_ || touches.empty()) return;
    tracking_ = beginTracking(*touches.front(), event);
}

void UIControl::touchesMoved(const UITouchList& touches, const UIEvent* event) {
    if (!tracking_ || touches.empty()) return;
    tracking_ = continueTracking(*touches.front(), event);
}

void UIControl::touchesEnded(const UITouchList& touches, const UIEvent* event) {
    if (!tracking_ || touches.empty()) return;
    tracking_ = false;
    endTracking(*touches.front(), event, point(touches.front()->location(this), event));
}

void UIControl::touchesCancelled(const UITouchList& touches, const UIEvent* event) {
    (void)touches;
    if (!tracking_) return;
    tracking_ = false;
    cancelTracking(event);
}
