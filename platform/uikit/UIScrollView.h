#pragma once
// A view that shows part of a larger content: the content offset is the origin of its bounds,
// so subviews placed in content coordinates move as it scrolls. A finger (or the mouse) drags
// the content once it has moved a few points; the wheel scrolls the innermost scroll view under
// the pointer that can still move that way. Dragging and the wheel stop at the content's edges
// (with the insets as extra room); there is no bounce and no deceleration. Setting the offset
// from code is not clamped, as on the platform.
//
// Implemented: offset, size, insets, dragging, wheel, the delegate's scroll calls.
// Missing: zooming, paging, scroll indicators (the flags are kept), animated offsets (they jump).

#include <memory>

#include "uikit/UIView.h"

class UIScrollView;
class UITouch;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {
        (void)scrollView, (void)willDecelerate;
    }
};

class UIScrollView : public UIView {
public:
    VM_CLASS(UIScrollView, UIView)

    UIScrollView();
    explicit UIScrollView(const CGRect& frame);

    // ---- content ----------------------------------------------------------------------------
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(const CGSize& size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(const CGPoint& offset, bool animated = false);
    UIEdgeInsets contentInset() const { return contentInset_; }
    // A scroll view resting at the top (or left) edge stays at the new edge.
    void setContentInset(const UIEdgeInsets& insets);
    // The range dragging and the wheel keep the offset in.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool always) { alwaysBounceVertical_ = always; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool always) { alwaysBounceHorizontal_ = always; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool isDragging() const { return dragging_; }

    // Held weakly.
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }
    void setScrollDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) {
        scrollDelegate_ = delegate;
    }

    // ---- the wheel --------------------------------------------------------------------------
    // Scrolls by a wheel movement in points (positive dy: the wheel turned away from the user,
    // the content moves down). True when the offset changed.
    bool scrollByWheel(double dx, double dy);
    // For the application: the wheel at a point of the root's coordinates goes to the innermost
    // scroll view under it that can move that way, else to the next one out. True when one
    // moved.
    static bool deliverWheel(UIView& root, CGPoint point, double dx, double dy);

    // ---- UIResponder ------------------------------------------------------------------------
    void touchesBegan(const UITouchList& touches, const UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, const UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, const UIEvent* event) override;

protected:
    // After every change of the offset (lists build the rows that came into view).
    virtual void contentOffsetDidChange() {}
    // A touch that ended without dragging the content: a tap, for lists and text views.
    virtual void touchEndedWithoutScrolling(const UITouch& touch) { (void)touch; }
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;

private:
    CGPoint clamped(CGPoint offset) const;

    CGSize contentSize_;
    UIEdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool bounces_ = true;  // kept for the loader; there is no bounce
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    std::weak_ptr<UIScrollViewDelegate> scrollDelegate_;
    // The touch being followed: where it began (root coordinates) and the offset then.
    bool tracking_ = false;
    bool dragging_ = false;
    CGPoint touchStart_;
    CGPoint offsetAtTouchStart_;
};
