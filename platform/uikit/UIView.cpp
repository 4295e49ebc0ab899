/*
 * Maintains a tree in which views own their subviews and point back weakly, and runs geometry,
 * layout, hit-testing and coordinate conversion over it. Setters for visible state skip equal
 * values, store the new one and call markChanged(), which flags the path to the root for the
 * renderer. Insertions and reorderings go through attach(), removals through
 * detachFromSuperview(), and a change of window is then announced down the moved subtree. Layout
 * is deferred: setNeedsLayout() only sets a flag, which layoutTree() consumes from the root
 * downwards. Conversions chain transformToSuperview() up to the root's space.
 */
#include "uikit/UIView.h"

#include <algorithm>
#include <cmath>

#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UIViewAnimation.h"

// Declared ahead because the registration below uses the table before its definition.
static const std::vector<std::pair<std::string, UIViewContentMode>>& contentModeNames();

VM_REGISTER_CLASS(UIView, UIResponder) {
    c.property("frame", &UIView::setFrame, ValueKind::rect);
    c.property("backgroundColor", &UIView::setBackgroundColor, ValueKind::colorOrNone);
    c.property("tintColor", &UIView::setTintColor, ValueKind::colorOrNone);
    c.property("tag", &UIView::setTag, ValueKind::integer);
    c.property("hidden", &UIView::setHidden, ValueKind::flag);
    c.property("alpha", &UIView::setAlpha, ValueKind::number);
    c.property("userInteractionEnabled", &UIView::setUserInteractionEnabled, ValueKind::flag);
    c.property("clipsToBounds", &UIView::setClipsToBounds, ValueKind::flag);
    c.property("contentMode", &UIView::setContentMode, ValueKind::enumeration(contentModeNames()));
    // Interface files give a corner radius only to round a view off, so it clips as well.
    c.property(
        "cornerRadius",
        [](UIView& view, CGFloat radius) {
            view.layer().setCornerRadius(radius);
            view.layer().setMasksToBounds(true);
        },
        ValueKind::number);
    c.property(
        "borderWidth", [](UIView& view, CGFloat width) { view.layer().setBorderWidth(width); },
        ValueKind::number);
    c.property(
        "borderColor",
        [](UIView& view, const std::shared_ptr<UIColor>& color) {
            view.layer().setBorderColor(color ? color->cgColor() : nullptr);
        },
        ValueKind::colorOrNone);
}

static const std::vector<std::pair<std::string, UIViewContentMode>>& contentModeNames() {
    static const std::vector<std::pair<std::string, UIViewContentMode>> names = {
        {"scaleToFill", UIViewContentMode::scaleToFill},
        {"scaleAspectFit", UIViewContentMode::scaleAspectFit},
        {"scaleAspectFill", UIViewContentMode::scaleAspectFill},
        {"redraw", UIViewContentMode::redraw},
        {"center", UIViewContentMode::center},
        {"top", UIViewContentMode::top},
        {"bottom", UIViewContentMode::bottom},
        {"left", UIViewContentMode::left},
        {"right", UIViewContentMode::right},
        {"topLeft", UIViewContentMode::topLeft},
        {"topRight", UIViewContentMode::topRight},
        {"bottomLeft", UIViewContentMode::bottomLeft},
        {"bottomRight", UIViewContentMode::bottomRight},
    };
    return names;
}

namespace {
// One pass serves all views; it is empty until installed, which layoutSubviews() tests before
// calling it.
UIView::ConstraintLayoutPass& constraintPass() {
    static UIView::ConstraintLayoutPass pass;
    return pass;
}
}  // namespace

UIView::UIView() = default;

UIView::UIView(const CGRect& frame) {
    setFrame(frame);
}

// Subviews held elsewhere outlive their superview; their weak link to it empties by itself.
UIView::~UIView() = default;

// ---- geometry -------------------------------------------------------------------------------

CGRect UIView::frame() const {
    // The box is centred on zero so that the transform acts about the centre; the bounds' origin
    // plays no part. A 100 by 50 view centred at (60, 40) has the frame (10, 15, 100, 50), and
    // after a quarter turn (35, -10, 50, 100).
    CGRect local{-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width,
                 bounds_.size.height};
    CGRect r = transform_.isIdentity() ? local : transform_.apply(local);
    return r.offsetBy(center_.x, center_.y);
}

void UIView::setFrame(const CGRect& frame) {
    CGRect f = frame.standardized();
    // Going through setCenter() and setBounds() lets each skip an unchanged part, so a pure move
    // marks no layout.
    setCenter(f.center());
    if (transform_.isIdentity()) {
        setBounds({bounds_.origin, f.size});
    } else {
        // The frame of a transformed view is its bounding box; the size it implies is the
        // untransformed one that gives that box.
        CGRect unit = transform_.apply(CGRect(0, 0, bounds_.size.width, bounds_.size.height));
        // With a scale of 2, bounds of 100 by 50 give a 200 by 100 box; a frame of 300 by 100 then
        // yields factors 1.5 and 1, and bounds of 150 by 50. An axis where the box is empty takes
        // the factor 1, which avoids a division by zero.
        CGFloat sx = unit.width() > 0 ? f.width() / unit.width() : 1;
        CGFloat sy = unit.height() > 0 ? f.height() / unit.height() : 1;
        setBounds({bounds_.origin, {bounds_.size.width * sx, bounds_.size.height * sy}});
    }
}

void UIView::setBounds(const CGRect& bounds) {
    if (bounds == bounds_) return;
    // Called before the field is overwritten, while the old geometry can still be read from the
    // view.
    UIViewAnimation::willChange(*this);
    // A new origin alone shifts the content without asking for layout.
    bool resized = bounds.size != bounds_.size;
    bounds_ = bounds;
    if (resized) setNeedsLayout();
    markChanged();
}

void UIView::setCenter(const CGPoint& center) {
    if (center == center_) return;
    UIViewAnimation::willChange(*this);
    center_ = center;
    markChanged();
}

void UIView::setTransform(const CGAffineTransform& transform) {
    if (transform == transform_) return;
    UIViewAnimation::willChange(*this);
    transform_ = transform;
    markChanged();
}

// ---- appearance -----------------------------------------------------------------------------

void UIView::setAlpha(CGFloat alpha) {
    // std::clamp would pass NaN through, and as NaN never equals itself, the comparison below
    // would then see a change on every call.
    alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    UIViewAnimation::willChange(*this);
    alpha_ = alpha;
    markChanged();
}

void UIView::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    markChanged();
}

void UIView::setBackgroundColor(const std::shared_ptr<UIColor>& color) {
    // Screens set their background on every layout pass; the same colour again is no change.
    if (color == backgroundColor_) return;
    backgroundColor_ = color;
    markChanged();
}

// The nearest colour wins, starting with the view's own; a tree with none set gives system blue.
// Nothing is cached, so a change in an ancestor shows at the next read.
std::shared_ptr<UIColor> UIView::tintColor() const {
    for (const UIView* v = this; v;) {
        if (v->tintColor_) return v->tintColor_;
        auto s = v->superview_.lock();
        v = s.get();
    }
    return UIColor::systemBlue();
}

void UIView::setTintColor(const std::shared_ptr<UIColor>& color) {
    if (color == tintColor_) return;
    tintColor_ = color;
    markChanged();
}

void UIView::setContentMode(UIViewContentMode mode) {
    if (mode == contentMode_) return;
    contentMode_ = mode;
    markChanged();
}

// ---- hierarchy ------------------------------------------------------------------------------

std::shared_ptr<UIWindow> UIView::window() const {
    const UIView* v = this;
    while (auto s = v->superview_.lock()) v = s.get();
    return v->windowIfRoot();
}

UIView& UIView::rootView() {
    UIView* v = this;
    while (auto s = v->superview_.lock()) v = s.get();
    return *v;
}

bool UIView::isDescendant(const UIView& of) const {
    for (const UIView* v = this; v;) {
        if (v == &of) return true;
        auto s = v->superview_.lock();
        v = s.get();
    }
    return false;
}

void UIView::notifyWindowChange(UIView& view, const std::shared_ptr<UIWindow>& before) {
    // A move within one window ends here, so didMoveToWindow() runs only when the window differs
    // from the one read before the tree was edited.
    if (view.window() == before) return;
    // Going straight from one window to another does not count as leaving, so animations keep
    // running then.
    bool leftWindow = before && !view.window();
    std::function<void(UIView&)> tell = [&](UIView& v) {
        // A view taken off the screen loses its running animations, as a layer taken out of
        // the tree does; their completions hear that they did not finish.
        if (leftWindow) UIViewAnimation::removeAllAnimations(v);
        v.didMoveToWindow();
        auto children = v.subviews_;  // a hook may change the list
        for (auto& child : children) tell(*child);
    };
    tell(view);
}

// Erasing the list entry may release the last reference to this view, so attach() and
// removeFromSuperview() hold their own across the call.
void UIView::detachFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    // Runs while the view is still in the list and linked, so the hook sees the tree as it was.
    parent->willRemoveSubview(*this);
    auto& list = parent->subviews_;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) list.erase(it);
    superview_.reset();
    // The parent is marked because the removed view, its link now cut, can no longer pass a change
    // up to this tree.
    parent->markChanged();
}

void UIView::attach(const std::shared_ptr<UIView>& view, size_t index) {
    if (!view) return;
    // A cycle would make views own each other and would leave the loops that climb to the root
    // without an end.
    if (isDescendant(*view))
        fatalProgramError("addSubview: a view cannot be added to itself or below itself");
    auto keep = view;  // the old superview may hold the only reference
    auto before = view->window();
    auto oldParent = view->superview_.lock();
    if (oldParent.get() != this) view->willMoveToSuperview(this);
    if (oldParent) {
        if (oldParent.get() == this) {
            auto& list = subviews_;
            auto it = std::find(list.begin(), list.end(), view);
            size_t old = static_cast<size_t>(it - list.begin());
            list.erase(it);
            // The index counts positions before the removal. In [A, B, C], putting A above B asks
            // for index 2; without A the list is [B, C], so the index drops to 1 and gives [B, A,
            // C].
            if (index > old) --index;
            list.insert(list.begin() + static_cast<long>(std::min(index, list.size())), view);
            // Only where the moved view lies does the stacking show.
            view->markChanged();
            return;
        }
        view->detachFromSuperview();
    }
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                     view);
    // The link must exist before markChanged(), which climbs through it to flag the new ancestors.
    // shared_from_this() needs this view to be owned by a shared_ptr already, so subviews cannot
    // be added in a constructor.
    view->superview_ = std::static_pointer_cast<UIView>(shared_from_this());
    view->markChanged();
    view->setNeedsLayout();
    didAddSubview(*view);
    view->didMoveToSuperview();
    notifyWindowChange(*view, before);
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    attach(view, subviews_.size());
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, size_t at) {
    attach(view, at);
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view,
                           const std::shared_ptr<UIView>& sibling, bool above) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // When the sibling is not a subview here, the view goes to the front, whatever `above` says.
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    size_t i = static_cast<size_t>(it - subviews_.begin());
    attach(view, above ? i + 1 : i);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    // Only reorders: without the test for the superview, attach() would adopt a view from
    // elsewhere.
    if (view && view->superview().get() == this) attach(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    if (view && view->superview().get() == this) attach(view, 0);
}

void UIView::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    auto keep = std::static_pointer_cast<UIView>(shared_from_this());
    // Read before detaching, since the way up to the old window is gone afterwards.
    auto before = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    notifyWindowChange(*this, before);
}

std::shared_ptr<UIView> UIView::viewWithTag(int tag) {
    // Tags start at 0, so a search for 0 stops at this view unless it was given another tag.
    if (tag_ == tag) return std::static_pointer_cast<UIView>(shared_from_this());
    for (auto& child : subviews_)
        if (auto found = child->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- layout ---------------------------------------------------------------------------------

namespace {
UIView::OwnerLayoutHook& ownerLayoutHook() {
    static UIView::OwnerLayoutHook hook;
    return hook;
}
}  // namespace

void UIView::setOwnerLayoutHook(OwnerLayoutHook hook) {
    ownerLayoutHook() = std::move(hook);
}

void UIView::setConstraintLayoutPass(ConstraintLayoutPass pass) {
    constraintPass() = std::move(pass);
}

// An override that does not call this version leaves its view out of the constraint pass.
void UIView::layoutSubviews() {
    if (constraintPass()) constraintPass()(*this);
}

// Ancestors are not marked; layoutTree() finds the flag because it visits children even below
// unmarked views.
void UIView::setNeedsLayout() {
    needsLayout_ = true;
}

void UIView::layoutTree() {
    // Keep the tree alive and stable while hooks run: a layoutSubviews may add or remove views.
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    if (needsLayout_) {
        // Cleared before the hooks run, so a mark set on this view during its own layout survives
        // for the next pass. Subviews marked meanwhile are still reached in this one, as they come
        // later.
        needsLayout_ = false;
        auto owner = owningResponder_.lock();
        if (owner && ownerLayoutHook()) ownerLayoutHook()(*owner, true);
        layoutSubviews();
        if (owner && ownerLayoutHook()) ownerLayoutHook()(*owner, false);
    }
    // A child removed by an earlier sibling's layout is still in this copy, hence the check of its
    // superview; one added during the loop waits for the next pass.
    auto children = subviews_;
    for (auto& child : children)
        if (child->superview_.lock().get() == this) child->layoutTree();
}

void UIView::layoutIfNeeded() {
    rootView().layoutTree();
}

CGSize UIView::intrinsicContentSize() const {
    return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
}

void UIView::invalidateIntrinsicContentSize() {
    setNeedsLayout();
    if (auto s = superview()) s->setNeedsLayout();
}

CGSize UIView::sizeThatFits(const CGSize& size) const {
    (void)size;
    return bounds_.size;
}

void UIView::sizeToFit() {
    CGRect f = frame();
    CGSize s = sizeThatFits(bounds_.size);
    // Keeping the origin moves the centre: a 100 by 50 view at (10, 10) fitted to 60 by 20 has its
    // centre go from (60, 35) to (40, 20).
    setFrame({f.origin, s});
}

// ---- drawing --------------------------------------------------------------------------------

void UIView::setNeedsDisplay() {
    markChanged();
}

void UIView::draw(CGContext& context, const CGRect& rect) {
    (void)context;
    (void)rect;
}

void UIView::markChanged() {
    changed_ = true;
    for (UIView* v = this; v;) {
        // A flagged ancestor means that those above it are flagged too, so the climb can stop
        // there. The view itself is exempt: a new view starts out flagged, and stopping at it
        // would hide its arrival from a clean parent.
        if (v->subtreeChanged_ && v != this) break;
        v->subtreeChanged_ = true;
        auto s = v->superview_.lock();
        v = s.get();
    }
}

void UIView::clearChangesToRender() {
    changed_ = false;
    subtreeChanged_ = false;
    // The whole subtree must be cleared: a flag left on a child would stop a later climb from
    // below it before it reached this view.
    for (auto& child : subviews_) child->clearChangesToRender();
}

// ---- hit-testing ----------------------------------------------------------------------------

bool UIView::point(const CGPoint& inside, const UIEvent* event) const {
    (void)event;
    // The far edges are excluded, so of two views that touch at x = 10 only the right one takes a
    // point there.
    return inside.x >= bounds_.minX() && inside.x < bounds_.maxX() && inside.y >= bounds_.minY() &&
           inside.y < bounds_.maxY();
}

std::shared_ptr<UIView> UIView::hitTest(const CGPoint& p, const UIEvent* event) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
    if (!point(p, event)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto& child = *it;
        // Uses the model's geometry and not the presentation, so during an animation a view is hit
        // at its final place.
        CGPoint local = child->transformToSuperview().inverted().apply(p);
        if (auto hit = child->hitTest(local, event)) return hit;
    }
    return std::static_pointer_cast<UIView>(shared_from_this());
}

std::shared_ptr<UIResponder> UIView::next() const {
    if (auto owner = owningResponder_.lock()) return owner;
    return superview_.lock();
}

// ---- coordinate conversion ------------------------------------------------------------------

CGAffineTransform UIView::transformToSuperview() const {
    // bounds space -> centred -> transformed -> superview
    CGFloat cx = bounds_.origin.x + bounds_.size.width / 2,
            cy = bounds_.origin.y + bounds_.size.height / 2;
    // The leftmost transform applies first. With bounds of 200 by 400 whose origin is (0, 100) and
    // a centre of (100, 200), the point (0, 100) becomes (-100, -200) about the centre and then
    // (0, 0) in the superview; this is how a bounds origin scrolls the content.
    return CGAffineTransform::makeTranslation(-cx, -cy)
        .concatenating(transform_)
        .concatenating(CGAffineTransform::makeTranslation(center_.x, center_.y));
}

void UIView::setPresentation(const std::optional<Presentation>& presentation) {
    // Clearing what is already empty is no change; any other call marks the view, even with equal
    // values.
    if (!presentation && !presentation_) return;
    presentation_ = presentation;
    markChanged();
}

CGAffineTransform UIView::transformToRoot() const {
    CGAffineTransform t = transformToSuperview();
    auto s = superview_.lock();
    // A root defines the space itself, so its own centre and transform are left out.
    if (!s) return CGAffineTransform::identity();
    for (; s; s = s->superview_.lock()) {
        if (!s->superview_.lock()) break;  // the root's own frame is not part of its space
        t = t.concatenating(s->transformToSuperview());
    }
    return t;
}

CGPoint UIView::convert(const CGPoint& p, const UIView* to) const {
    CGPoint inRoot = transformToRoot().apply(p);
    return to ? to->transformToRoot().inverted().apply(inRoot) : inRoot;
}

CGPoint UIView::convertFrom(const CGPoint& p, const UIView* from) const {
    CGPoint inRoot = from ? from->transformToRoot().apply(p) : p;
    return transformToRoot().inverted().apply(inRoot);
}

CGRect UIView::convert(const CGRect& r, const UIView* to) const {
    CGAffineTransform t = transformToRoot();
    // The transforms are joined before the rectangle is mapped, because each mapping takes a
    // bounding box. A 10 by 10 square turned by 45 degrees and back in two steps would grow to 20
    // by 20.
    if (to) t = t.concatenating(to->transformToRoot().inverted());
    return t.apply(r);
}

CGRect UIView::convertFrom(const CGRect& r, const UIView* from) const {
    CGAffineTransform t = from ? from->transformToRoot() : CGAffineTransform::identity();
    t = t.concatenating(transformToRoot().inverted());
    return t.apply(r);
}
