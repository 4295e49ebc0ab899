/*
 * Runs a layout function supplied from outside after the base class's own layout, and can hold
 * back touches. The options decide whether a window change requests another pass and whether the
 * four touch handlers forward to UIView.
 */
#include "uikit/OwnerLayoutView.h"

OwnerLayoutView::OwnerLayoutView(const CGRect& frame, std::function<void(UIView&)> layout,
                                 Options options)
    : UIView(frame), layout_(std::move(layout)), options_(options) {}

void OwnerLayoutView::layoutSubviews() {
    UIView::layoutSubviews();
    // Calling an empty std::function would throw, so a view without one does only the base layout.
    if (layout_) layout_(*this);
}

void OwnerLayoutView::didMoveToWindow() {
    if (options_.relayoutInWindow) setNeedsLayout();
}

void OwnerLayoutView::touchesBegan(const UITouchList& touches, const UIEvent* event) {
    if (!options_.keepsTouches) UIView::touchesBegan(touches, event);
}

void OwnerLayoutView::touchesMoved(const UITouchList& touches, const UIEvent* event) {
    if (!options_.keepsTouches) UIView::touchesMoved(touches, event);
}

void OwnerLayoutView::touchesEnded(const UITouchList& touches, const UIEvent* event) {
    if (!options_.keepsTouches) UIView::touchesEnded(touches, event);
}

void OwnerLayoutView::touchesCancelled(const UITouchList& touches, const UIEvent* event) {
    if (!options_.keepsTouches) UIView::touchesCancelled(touches, event);
}
