/*
 * Scrolling here means moving the origin of the view's own bounds. The wheel, a dragging finger
 * and a change of insets all end in setContentOffset, which stores the new origin, then calls the
 * subclass hook, then the delegate. Wheel and drag targets pass through clamped first, while an
 * offset set from code goes in as it is. The touch handlers share tracking_, dragging_ and the
 * start values that touchesBegan records, so a move or an end with no touch being followed does
 * nothing.
 */
#include "uikit/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "uikit/PropertyValues.h"
#include "uikit/UITouch.h"

namespace {
// How far a touch moves before it drags the content rather than tapping it.
constexpr CGFloat kDragSlop = 6;
}  // namespace

VM_REGISTER_CLASS(UIScrollView, UIView) {
    c.property("contentSize", &UIScrollView::setContentSize, ValueKind::size);
    c.property("contentInset", &UIScrollView::setContentInset, ValueKind::insets);
    c.property("scrollEnabled", &UIScrollView::setScrollEnabled, ValueKind::flag);
    c.property("bounces", &UIScrollView::setBounces, ValueKind::flag);
    c.property("alwaysBounceVertical", &UIScrollView::setAlwaysBounceVertical, ValueKind::flag);
    c.property("alwaysBounceHorizontal", &UIScrollView::setAlwaysBounceHorizontal, ValueKind::flag);
    c.property("showsVerticalScrollIndicator", &UIScrollView::setShowsVerticalScrollIndicator,
               ValueKind::flag);
    c.property("showsHorizontalScrollIndicator", &UIScrollView::setShowsHorizontalScrollIndicator,
               ValueKind::flag);
}

UIScrollView::UIScrollView() {
    setClipsToBounds(true);
}

UIScrollView::UIScrollView(const CGRect& frame) : UIScrollView() {
    setFrame(frame);
}

void UIScrollView::setContentSize(const CGSize& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
}

void UIScrollView::setContentOffset(const CGPoint& offset, bool animated) {
    (void)animated;
    CGRect b = bounds();
    // An unchanged offset stops here, so the hook and the delegate hear only of real changes, and
    // a delegate that sets the same offset again from its callback does not recurse.
    if (b.origin == offset) return;
    setBounds({offset, b.size});
    contentOffsetDidChange();
    if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void UIScrollView::setContentInset(const UIEdgeInsets& insets) {
    if (insets == contentInset_) return;
    CGPoint offset = contentOffset();
    // Both edge tests need the old insets, so they run before contentInset_ is overwritten. With
    // the top inset going from 0 to 20, an offset of 0 becomes -20, while an offset of 35 stays
    // 35.
    bool atTop = offset.y == -contentInset_.top;
    bool atLeft = offset.x == -contentInset_.left;
    contentInset_ = insets;
    if (atTop) offset.y = -insets.top;
    if (atLeft) offset.x = -insets.left;
    setContentOffset(offset);
    setNeedsLayout();
}

CGPoint UIScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

CGPoint UIScrollView::maximumContentOffset() const {
    CGPoint lo = minimumContentOffset();
    CGSize s = bounds().size;
    // Taking the larger value keeps the range from turning inside out, which std::clamp requires.
    // In a view 400 high with a bottom inset of 20, content of 600 gives 220; content of 300 would
    // give -80, so the minimum is used.
    return {std::max(lo.x, contentSize_.width + contentInset_.right - s.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - s.height)};
}

bool UIScrollView::scrollsVertically() const {
    // With alwaysBounceVertical_ the axis counts as scrolling even when the content fits: a drag
    // then starts and is reported, but the range is a single point.
    return scrollEnabled_ &&
           (alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y);
}

bool UIScrollView::scrollsHorizontally() const {
    return scrollEnabled_ &&
           (alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x);
}

CGPoint UIScrollView::clamped(CGPoint offset) const {
    CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    CGPoint now = contentOffset();
    // An axis that does not scroll keeps its present offset, so a vertical drag leaves alone a
    // horizontal offset set from code.
    return {scrollsHorizontally() ? std::clamp(offset.x, lo.x, hi.x) : now.x,
            scrollsVertically() ? std::clamp(offset.y, lo.y, hi.y) : now.y};
}

bool UIScrollView::scrollByWheel(double dx, double dy) {
    if (!scrollEnabled_) return false;
    CGPoint before = contentOffset();
    // The offset runs against the content's movement: at offset 100, a dy of 30 moves the content
    // down and gives 70.
    setContentOffset(clamped({before.x - dx, before.y - dy}));
    // At an edge the clamped offset equals the old one, and the false result lets deliverWheel try
    // the next scroll view out.
    return contentOffset() != before;
}

bool UIScrollView::deliverWheel(UIView& root, CGPoint point, double dx, double dy) {
    auto hit = root.hitTest(point, nullptr);
    for (auto v = hit; v; v = v->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(v)) {
            if (scroll->scrollByWheel(dx, dy)) return true;
        }
    }
    return false;
}

// ---- dragging -------------------------------------------------------------------------------

void UIScrollView::touchesBegan(const UITouchList& touches, const UIEvent* event) {
    (void)event;
    if (touches.empty()) return;
    tracking_ = true;
    dragging_ = false;
    // The position is taken in root coordinates because this view's own coordinates shift with
    // each change of offset, which would feed the scrolling back into the measured distance.
    touchStart_ = touches.front()->location(nullptr);
    offsetAtTouchStart_ = contentOffset();
}

void UIScrollView::touchesMoved(const UITouchList& touches, const UIEvent* event) {
    (void)event;
    if (!tracking_ || touches.empty()) return;
    CGPoint p = touches.front()->location(nullptr);
    CGFloat dx = p.x - touchStart_.x, dy = p.y - touchStart_.y;
    if (!dragging_) {
        // Only an axis that scrolls counts, so a sideways move of 20 over content that scrolls
        // only vertically can still end as a tap.
        bool far = (scrollsVertically() && std::abs(dy) > kDragSlop) ||
                   (scrollsHorizontally() && std::abs(dx) > kDragSlop);
        if (!far) return;
        dragging_ = true;
        if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
    }
    // The whole distance since the start is applied to the starting offset, not step by step. From
    // offset 100, a finger moving from y 300 to 260 gives 140. A finger that ran past an edge must
    // come back the same distance before the content moves again.
    setContentOffset(clamped({offsetAtTouchStart_.x - dx, offsetAtTouchStart_.y - dy}));
}

void UIScrollView::touchesEnded(const UITouchList& touches, const UIEvent* event) {
    (void)event;
    if (!tracking_) return;
    tracking_ = false;
    if (dragging_) {
        // Cleared before the call, so isDragging() is already false inside the delegate.
        dragging_ = false;
        if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, false);
        return;
    }
    if (!touches.empty()) touchEndedWithoutScrolling(*touches.front());
}

void UIScrollView::touchesCancelled(const UITouchList& touches, const UIEvent* event) {
    (void)touches, (void)event;
    // A cancelled touch ends a drag as touchesEnded does, but is never passed on as a tap.
    tracking_ = false;
    if (dragging_) {
        dragging_ = false;
        if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, false);
    }
}
