#pragma once
// The retained view tree, in points. A view has a frame in its superview, bounds of its own, a
// centre and a transform about that centre; it owns its subviews and holds its superview weakly.
//
// Sections: nested types · construction · geometry · appearance · hierarchy · layout ·
// drawing · hit-testing and touches · coordinate conversion · loader properties · fields.
//
// Drawing is done by ViewRenderer: background (solid or pattern colour tiled from the view's
// origin, with the layer's corner radius), draw(), subviews in order, then the border; alpha by
// groups, transforms about the centre. Every visual change marks the view and its ancestors as
// changed, so a renderer can skip a frame in which nothing changed and redraw only where the
// changed views were and are (see ViewRenderer); a subclass whose draw() paints past its bounds
// says where in drawingBounds().
//
// Layout: setNeedsLayout() marks a view; layoutIfNeeded() (the run loop calls it on the root
// every turn through the window) calls layoutSubviews() top-down on every marked view. A change
// of the bounds' size marks the view, as on the platform.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "coregraphics/CGAffineTransform.h"
#include "coregraphics/CGGeometry.h"
#include "uikit/CALayer.h"
#include "uikit/UIResponder.h"

class CGContext;
class UIColor;
class UIWindow;

// intrinsicContentSize() reports this on an axis where the view has no size of its own.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

enum class UIViewContentMode {
    scaleToFill = 0,
    scaleAspectFit = 1,
    scaleAspectFill = 2,
    redraw = 3,
    center = 4,
    top = 5,
    bottom = 6,
    left = 7,
    right = 8,
    topLeft = 9,
    topRight = 10,
    bottomLeft = 11,
    bottomRight = 12,
};

class UIView : public UIResponder {
public:
    VM_CLASS(UIView, UIResponder)

    UIView();
    explicit UIView(const CGRect& frame);
    ~UIView() override;

    // ---- geometry ---------------------------------------------------------------------------
    // The frame is derived from centre, bounds size and transform (the bounding box of the
    // transformed bounds). Setting it sets the centre and the bounds size.
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds);
    CGPoint center() const { return center_; }
    void setCenter(const CGPoint& center);
    // Applied about the centre.
    CGAffineTransform transform() const { return transform_; }
    void setTransform(const CGAffineTransform& transform);

    // ---- appearance -------------------------------------------------------------------------
    CGFloat alpha() const { return alpha_; }
    void setAlpha(CGFloat alpha);  // clamped to 0...1
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // None: nothing is drawn behind the content. A pattern colour tiles from the view's origin.
    std::shared_ptr<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::shared_ptr<UIColor>& color);
    // The colour controls use for their accents; inherited from the superview when not set.
    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(const std::shared_ptr<UIColor>& color);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // The same flag as layer().masksToBounds().
    bool clipsToBounds() const { return layer_.masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_.setMasksToBounds(clips); }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode);
    CALayer& layer() { return layer_; }
    const CALayer& layer() const { return layer_; }

    // ---- hierarchy --------------------------------------------------------------------------
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    // The window at the root of this view's tree, or null when the tree has none.
    std::shared_ptr<UIWindow> window() const;
    // Adding a view that has another superview moves it; adding a view to itself or to one
    // of its own descendants is a program fault.
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, size_t at);  // clamped to the end
    void insertSubview(const std::shared_ptr<UIView>& view,
                       const std::shared_ptr<UIView>& aboveSubview, bool above = true);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    bool isDescendant(const UIView& of) const;  // true for the view itself too
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<UIView> viewWithTag(int tag);
    // The topmost ancestor (this view when it has no superview).
    UIView& rootView();

    // Hooks for subclasses; the defaults do nothing.
    virtual void willMoveToSuperview(UIView* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView& subview) { (void)subview; }
    virtual void willRemoveSubview(UIView& subview) { (void)subview; }

    // ---- layout -----------------------------------------------------------------------------
    // The default applies the installed constraint pass (if any) to this view's subviews.
    virtual void layoutSubviews();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out, top-down, every marked view of the tree that holds this view.
    void layoutIfNeeded();
    // The size the content asks for, UIViewNoIntrinsicMetric on a free axis.
    virtual CGSize intrinsicContentSize() const;
    // Tells the layout that intrinsicContentSize() changed: marks the superview for layout.
    virtual void invalidateIntrinsicContentSize();
    // The default answers the current bounds size.
    virtual CGSize sizeThatFits(const CGSize& size) const;
    // Resizes the bounds to sizeThatFits(current size), keeping the origin of the frame.
    void sizeToFit();
    // The constraint solver installs its pass here; UIView::layoutSubviews() runs it.
    using ConstraintLayoutPass = std::function<void(UIView&)>;
    static void setConstraintLayoutPass(ConstraintLayoutPass pass);
    // The screen whose root view this is hears about each of its layout passes (before and after),
    // as view controllers do; UIViewController installs the hook.
    using OwnerLayoutHook = std::function<void(UIResponder& owner, bool before)>;
    static void setOwnerLayoutHook(OwnerLayoutHook hook);

    // ---- drawing ----------------------------------------------------------------------------
    // Asks for the view to be drawn again in the next frame.
    void setNeedsDisplay();
    // Draws the content in the view's own coordinates, after the background and before the
    // subviews. UIGraphicsGetCurrentContext() answers the same context meanwhile.
    virtual void draw(CGContext& context, const CGRect& rect);
    // Where draw() may paint, in the view's own coordinates: the bounds unless the content
    // reaches past them (a label's text taller than the label). The renderer's damage
    // tracking redraws this area when the view changes.
    virtual CGRect drawingBounds() const { return bounds_; }
    // True when this view or anything below it changed since the renderer last drew it.
    bool hasChangesToRender() const { return subtreeChanged_; }
    // What this view and its subviews covered in the last frame drawn, in the root's
    // coordinates; empty when nothing of them showed.
    const CGRect& renderedExtent() const { return renderedExtent_; }
    // For the renderer: forget the changes of this view and everything below it.
    void clearChangesToRender();

    // ---- hit-testing and touches ------------------------------------------------------------
    // The deepest visible, interactive view under the point (in this view's coordinates), or
    // null. Hidden views, views with alpha below 0.01 and views that do not take user
    // interaction are skipped with everything below them; subviews are tried front to back.
    // As on the platform, a point outside a view's bounds reaches none of its subviews, even
    // where they stick out and the view does not clip.
    virtual std::shared_ptr<UIView> hitTest(const CGPoint& point, const UIEvent* event = nullptr);
    // Whether the point (in this view's coordinates) is inside the bounds.
    virtual bool point(const CGPoint& inside, const UIEvent* event = nullptr) const;
    std::shared_ptr<UIResponder> next() const override;
    // The view controller whose root view this is: the next responder in place of the
    // superview. Set by UIViewController.
    void setOwningResponder(const std::shared_ptr<UIResponder>& owner) { owningResponder_ = owner; }

    // ---- coordinate conversion --------------------------------------------------------------
    // `to`/`from` null means the root of this view's tree. Views of two different trees are
    // converted through their roots' coordinates, as if both roots were at the same place.
    CGPoint convert(const CGPoint& point, const UIView* to) const;
    CGPoint convertFrom(const CGPoint& point, const UIView* from) const;
    CGRect convert(const CGRect& rect, const UIView* to) const;
    CGRect convertFrom(const CGRect& rect, const UIView* from) const;
    // Maps this view's coordinates to its superview's.
    CGAffineTransform transformToSuperview() const;
    // Where the renderer draws the view while a view animation carries it from its old place to
    // the one the model already holds; none when no animation runs.
    struct Presentation {
        CGAffineTransform toSuperview;
        CGFloat alpha = 1;
    };
    const std::optional<Presentation>& presentation() const { return presentation_; }
    void setPresentation(const std::optional<Presentation>& presentation);
    // Maps this view's coordinates to the root's.
    CGAffineTransform transformToRoot() const;

    // ---- for subclasses and the platform ----------------------------------------------------
    // The window's override answers itself; every other view answers null.
    virtual std::shared_ptr<UIWindow> windowIfRoot() const { return nullptr; }
    // Marks this view as changed (and its ancestors as holding a change).
    void markChanged();

private:
    friend class CALayer;
    friend class ViewRenderer;  // reads the change flags and keeps the drawn extent
    void detachFromSuperview();
    void attach(const std::shared_ptr<UIView>& view, size_t index);
    static void notifyWindowChange(UIView& view, const std::shared_ptr<UIWindow>& before);
    void layoutTree();

    CGRect bounds_;
    CGPoint center_;
    CGAffineTransform transform_;
    CGFloat alpha_ = 1;
    std::optional<Presentation> presentation_;
    bool hidden_ = false;
    bool userInteractionEnabled_ = true;
    int tag_ = 0;
    UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
    std::shared_ptr<UIColor> backgroundColor_;  // none: transparent
    std::shared_ptr<UIColor> tintColor_;        // none: the superview's
    CALayer layer_{*this};
    std::vector<std::shared_ptr<UIView>> subviews_;  // back to front
    std::weak_ptr<UIView> superview_;
    std::weak_ptr<UIResponder> owningResponder_;  // the view controller, if this is its view
    bool needsLayout_ = true;                     // a new view lays out once
    bool changed_ = true;                         // this view must be drawn again
    bool subtreeChanged_ = true;                  // it or a descendant must be drawn again
    // What this view and its subviews covered in the last frame, in the root's coordinates:
    // the old place a change must repaint.
    CGRect renderedExtent_;
};
