/*
 * Positions a container's direct subviews from the layout constraints that name them, and works
 * out the safe-area insets those constraints may refer to. layoutSubviews() turns constraints into
 * linear equations over each child's horizontal and vertical axis, solves them by repeated
 * substitution, fills what is left from weaker sources and writes bounds and centers back.
 * Anything other than a plain attribute of a direct child enters as a number read from current
 * geometry, so one pass moves only that container's children. The safe-area insets a pass read are
 * kept in a shared list, which refreshSafeAreas() compares with fresh values to mark outdated
 * containers for another pass.
 */
#include "uikit/LayoutSolver.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIView.h"

namespace {

// A function-local static is built on first use, so the provider can be set or read from another
// file's static initializer.
LayoutSolver::RootSafeAreaInsets& rootInsetsProvider() {
    static LayoutSolver::RootSafeAreaInsets provider;
    return provider;
}

// Runs during static initialization: the comma expression registers the pass with UIView, then
// yields true for the constant.
[[maybe_unused]] const bool installed =
    (UIView::setConstraintLayoutPass(&LayoutSolver::layoutSubviews), true);

enum class Slot { min, max, mid, size };

// One axis of one view: any two known quantities fix the others.
struct Axis {
    std::optional<double> min, max, mid, size;

    // Counts the quantities that have a value; derive() fills in the rest at once, so outside
    // set() an axis holds none, one or all four.
    int known() const {
        return min.has_value() + max.has_value() + mid.has_value() + size.has_value();
    }
    bool complete() const { return known() >= 2; }
    std::optional<double>& at(Slot s) {
        switch (s) {
            case Slot::min:
                return min;
            case Slot::max:
                return max;
            case Slot::mid:
                return mid;
            default:
                return size;
        }
    }
    // The first value wins: a known slot or a complete axis refuses any later one, so a
    // conflicting constraint is dropped and the order of calls acts as priority. The result is
    // true only if something changed, which is what keeps propagate() going.
    bool set(Slot s, double v) {
        if (complete() || at(s)) return false;
        at(s) = v;
        derive();
        return true;
    }
    // Expects exactly two known values and fills in the other two. With min 10 and mid 60, size
    // becomes 2 * (60 - 10) = 100 and then max 110; size has to come first there because max is
    // computed from it.
    void derive() {
        if (!complete()) return;
        if (size && min) {
            max = *min + *size, mid = *min + *size / 2;
        } else if (size && max) {
            min = *max - *size, mid = *max - *size / 2;
        } else if (size && mid) {
            min = *mid - *size / 2, max = *mid + *size / 2;
        } else if (min && max) {
            size = *max - *min, mid = (*min + *max) / 2;
        } else if (min && mid) {
            size = 2 * (*mid - *min), max = *min + *size;
        } else if (max && mid) {
            size = 2 * (*max - *mid), min = *max - *size;
        }
    }
};

struct Variable {
    UIView* view;
    Axis x, y;
};

// One side of an equation: either a slot on a child's axis, still to be solved, or a number
// already known.
struct Term {
    Variable* var = nullptr;  // null: a fixed value
    bool horizontal = true;
    Slot slot = Slot::min;
    double fixed = 0;
};

// Reads as first = multiplier * second + constant, or first = constant when there is no second
// term, in which case the multiplier plays no part.
struct Equation {
    Term first;
    std::optional<Term> second;
    double multiplier = 1, constant = 0;
    NSLayoutRelation relation = NSLayoutRelation::equal;
};

// Gives the axis (true for horizontal) and the slot on it. Leading and trailing are treated as
// left and right whatever the text direction, and an attribute not listed falls through to height.
std::pair<bool, Slot> slotOf(NSLayoutAttribute a) {
    switch (a) {
        case NSLayoutAttribute::left:
        case NSLayoutAttribute::leading:
            return {true, Slot::min};
        case NSLayoutAttribute::right:
        case NSLayoutAttribute::trailing:
            return {true, Slot::max};
        case NSLayoutAttribute::centerX:
            return {true, Slot::mid};
        case NSLayoutAttribute::width:
            return {true, Slot::size};
        case NSLayoutAttribute::top:
            return {false, Slot::min};
        case NSLayoutAttribute::bottom:
            return {false, Slot::max};
        case NSLayoutAttribute::centerY:
            return {false, Slot::mid};
        default:
            return {false, Slot::size};
    }
}

double readRect(const CGRect& r, bool horizontal, Slot slot) {
    switch (slot) {
        case Slot::min:
            return horizontal ? r.minX() : r.minY();
        case Slot::max:
            return horizontal ? r.maxX() : r.maxY();
        case Slot::mid:
            return horizontal ? r.midX() : r.midY();
        default:
            return horizontal ? r.width() : r.height();
    }
}

std::optional<double> valueOf(const Term& t) {
    if (!t.var) return t.fixed;
    return (t.horizontal ? t.var->x : t.var->y).at(t.slot);
}

// False for a fixed term as well as for a value the axis refuses, so neither counts as progress.
bool assign(const Term& t, double v) {
    if (!t.var) return false;
    return (t.horizontal ? t.var->x : t.var->y).set(t.slot, v);
}

// Sets whichever side of the equation can be worked out from the other.
bool solve(const Equation& e) {
    auto f = valueOf(e.first);
    std::optional<double> rhs = e.constant;
    if (e.second) {
        auto s = valueOf(*e.second);
        rhs = s ? std::optional(e.multiplier * *s + e.constant) : std::nullopt;
        // Works backwards from the first term: with first = 2 * second + 10 and first known as
        // 110, second becomes (110 - 10) / 2 = 50. A zero multiplier is excluded because it cannot
        // be divided out.
        if (f && !s && e.second->var && e.multiplier != 0)
            return assign(*e.second, (*f - e.constant) / e.multiplier);
    }
    if (!f && rhs) return assign(e.first, *rhs);
    // Reached when both sides are known, even if they disagree, or when neither side can be worked
    // out yet.
    return false;
}

void propagate(const std::vector<Equation>& equalities) {
    // Each round fixes at least one quantity, so the rounds are bounded by their number.
    for (size_t round = 0; round <= 8 * equalities.size() + 8; ++round) {
        bool changed = false;
        // The |= does not short-circuit, so every equation gets its turn in each round even after
        // one has made progress.
        for (const auto& e : equalities) changed |= solve(e);
        if (!changed) return;
    }
}

// The size the <= and >= constraints on a view's width or height allow.
double clampSize(double proposed, const Variable& v, bool horizontal,
                 const std::vector<Equation>& inequalities) {
    // Only constraints with this view's size as their first term count, and they apply in list
    // order. If they contradict, the last wins: a proposed 50 with >= 80 and then <= 60 gives 60,
    // while the reverse order gives 80.
    for (const auto& e : inequalities) {
        if (e.first.var != &v || e.first.horizontal != horizontal || e.first.slot != Slot::size)
            continue;
        std::optional<double> rhs = e.constant;
        if (e.second) {
            auto s = valueOf(*e.second);
            rhs = s ? std::optional(e.multiplier * *s + e.constant) : std::nullopt;
        }
        // The other view's value is not known yet, so this limit is passed over.
        if (!rhs) continue;
        proposed = e.relation == NSLayoutRelation::lessThanOrEqual ? std::min(proposed, *rhs)
                                                                   : std::max(proposed, *rhs);
    }
    return proposed;
}

// The containers whose last pass read a safe area, with the insets it read, so that a later
// change of those insets (a screen that slid into place, a rotation) can ask for a new pass.
struct SafeAreaReading {
    // Weak references, so the list keeps neither containers nor views alive; layoutSubviews()
    // drops the entries whose container has gone.
    std::weak_ptr<UIView> container;
    std::vector<std::pair<std::weak_ptr<UIView>, UIEdgeInsets>> read;
};

std::vector<SafeAreaReading>& safeAreaReadings() {
    static std::vector<SafeAreaReading> readings;
    return readings;
}

// The view's rectangle in the container's coordinates, less its safe area if asked. The insets are
// recorded exactly as read, because refreshSafeAreas() compares them with a fresh reading.
CGRect rectIn(UIView& container, UIView& view, bool safeArea, SafeAreaReading& reading) {
    CGRect r = &view == &container ? container.bounds() : view.convert(view.bounds(), &container);
    if (safeArea) {
        UIEdgeInsets insets = LayoutSolver::safeAreaInsets(view);
        reading.read.emplace_back(std::static_pointer_cast<UIView>(view.shared_from_this()),
                                  insets);
        r = UIEdgeInsetsInsetRect(r, insets);
    }
    return r;
}

}  // namespace

void LayoutSolver::setRootSafeAreaInsetsProvider(RootSafeAreaInsets provider) {
    rootInsetsProvider() = std::move(provider);
}

const LayoutSolver::RootSafeAreaInsets& LayoutSolver::rootSafeAreaInsetsProvider() {
    return rootInsetsProvider();
}

namespace {
// Only the address serves, as the association key; the value is never read.
const char kAdditionalSafeAreaKey = 0;

// The four numbers must stay in the order setAdditionalSafeAreaInsets() writes them: top, left,
// bottom, right. No value means the view adds nothing of its own.
std::optional<UIEdgeInsets> additionalInsets(const UIView& view) {
    auto v = view.associatedObject(&kAdditionalSafeAreaKey);
    auto list = v.asList();
    if (!list || list->size() != 4) return std::nullopt;
    return UIEdgeInsets{*(*list)[0].asReal(), *(*list)[1].asReal(), *(*list)[2].asReal(),
                        *(*list)[3].asReal()};
}
}  // namespace

void LayoutSolver::setAdditionalSafeAreaInsets(UIView& view, const UIEdgeInsets& insets) {
    // All-zero insets clear the association rather than store four zeros.
    if (insets == UIEdgeInsets{}) {
        view.setAssociatedObject(&kAdditionalSafeAreaKey, Any(),
                                 AssociationPolicy::retainNonatomic);
    } else {
        view.setAssociatedObject(
            &kAdditionalSafeAreaKey,
            Any(AnyList{Any(insets.top), Any(insets.left), Any(insets.bottom), Any(insets.right)}),
            AssociationPolicy::retainNonatomic);
    }
    view.setNeedsLayout();
    // The direct subviews are marked too, since their own passes may have read insets that depend
    // on this view. Deeper containers are left to refreshSafeAreas().
    for (const auto& s : view.subviews()) s->setNeedsLayout();
}

// Starts from the root's bounds less the provider's insets, narrows that by the additional insets
// of the view and each ancestor, then measures how far the view reaches past each edge. If the
// safe area starts at y 50 and the view spans 20 to 120, its top inset is 30.
UIEdgeInsets LayoutSolver::safeAreaInsets(const UIView& view) {
    auto& root = const_cast<UIView&>(view).rootView();
    UIEdgeInsets rootInsets = rootInsetsProvider() ? rootInsetsProvider()(root) : UIEdgeInsets{};
    CGRect safe = UIEdgeInsetsInsetRect(root.bounds(), rootInsets);
    bool extra = false;
    // Each ancestor is held while it is looked at: the chain may be owned only by its root.
    std::shared_ptr<const UIView> held;
    for (const UIView* a = &view; a;) {
        if (auto add = additionalInsets(*a)) {
            extra = true;
            CGRect inner = a->convert(UIEdgeInsetsInsetRect(a->bounds(), *add), nullptr);
            safe = safe.intersection(inner);
        }
        held = a->superview();
        a = held.get();
    }
    // A root with no additional insets gets the provider's values as they are, without the
    // clamping below.
    if (&root == &view && !extra) return rootInsets;
    CGRect r = view.convert(view.bounds(), nullptr);
    // A view wholly outside the safe area (a screen still sliding in from below) is laid out as
    // if it had none; refreshSafeAreas() lays it out again once it is in place.
    if (!safe.intersects(r)) return {};
    // Keeps an inset between zero and the view's own extent. The inner max stops the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    auto clampTo = [](double v, double limit) { return std::clamp(v, 0.0, std::max(0.0, limit)); };
    return {clampTo(safe.minY() - r.minY(), r.height()), clampTo(safe.minX() - r.minX(), r.width()),
            clampTo(r.maxY() - safe.maxY(), r.height()),
            clampTo(r.maxX() - safe.maxX(), r.width())};
}

// To be called after views have moved or insets have changed. It only marks containers as needing
// layout, and one differing reading is enough to mark a container.
void LayoutSolver::refreshSafeAreas() {
    auto readings = safeAreaReadings();  // marking may not change the list, but stay safe
    for (const auto& r : readings) {
        auto container = r.container.lock();
        if (!container) continue;
        for (const auto& [weakView, insets] : r.read) {
            auto view = weakView.lock();
            if (view && safeAreaInsets(*view) != insets) {
                container->setNeedsLayout();
                break;
            }
        }
    }
}

// The stages run from strongest to weakest: equalities, intrinsic sizes, inequalities, then the
// current size and position. As an axis refuses values once settled, moving a stage earlier would
// let it override the ones it now follows.
void LayoutSolver::layoutSubviews(UIView& container) {
    // The constraints that name a direct subview, each once, in the order met.
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
    // A constraint between two siblings is met once from each of them.
    std::set<const NSLayoutConstraint*> seen;
    auto subviews = container.subviews();
    for (const auto& s : subviews) {
        for (auto& c : NSLayoutConstraint::constraintsNaming(*s))
            if (seen.insert(c.get()).second) constraints.push_back(c);
    }
    if (constraints.empty()) return;

    SafeAreaReading reading{std::static_pointer_cast<UIView>(container.shared_from_this()), {}};
    std::map<UIView*, size_t> index;
    std::vector<Variable> vars;
    // Terms keep pointers into this vector, so it must not reallocate. Each direct subview adds at
    // most one entry, so this capacity is enough.
    vars.reserve(subviews.size());
    auto termFor = [&](const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                       bool safeArea) {
        auto [horizontal, slot] = slotOf(attribute);
        Term t;
        t.horizontal = horizontal;
        t.slot = slot;
        // A child's safe area is read as a fixed number from its present geometry, even though its
        // plain edges are unknowns.
        if (!safeArea && view->superview().get() == &container) {
            auto [it, added] = index.emplace(view.get(), vars.size());
            if (added) vars.push_back({view.get(), {}, {}});
            t.var = &vars[it->second];
        } else {
            t.fixed = readRect(rectIn(container, *view, safeArea, reading), horizontal, slot);
        }
        return t;
    };

    std::vector<Equation> equalities, inequalities;
    for (const auto& c : constraints) {
        auto first = c->firstItem();
        auto second = c->secondItem();
        if (!first || (c->hasSecondItem() && !second)) continue;  // a view has gone
        // A subview tied to something inside itself ("label.top = superview.top" seen from the
        // superview's parent) is that subview's own pass to solve, never a reason to move it.
        auto inside = [](const std::shared_ptr<UIView>& v, const std::shared_ptr<UIView>& of) {
            return v && of && v != of && v->isDescendant(*of);
        };
        auto isChild = [&](const std::shared_ptr<UIView>& v) {
            return v && v->superview().get() == &container;
        };
        if ((isChild(first) && inside(second, first)) || (isChild(second) && inside(first, second)))
            continue;
        Equation e;
        e.first = termFor(first, c->firstAttribute(), c->firstIsSafeArea());
        if (c->hasSecondItem())
            e.second = termFor(second, c->secondAttribute(), c->secondIsSafeArea());
        e.multiplier = c->multiplier();
        e.constant = c->constant();
        e.relation = c->relation();
        (e.relation == NSLayoutRelation::equal ? equalities : inequalities).push_back(e);
    }
    auto& readings = safeAreaReadings();
    // Replaces this container's earlier record and clears out those of dead containers. It comes
    // before the return for an empty vars, so a pass with nothing to solve still leaves its
    // readings.
    std::erase_if(readings, [&](const SafeAreaReading& r) {
        auto c = r.container.lock();
        return !c || c.get() == &container;
    });
    if (!reading.read.empty()) readings.push_back(std::move(reading));
    if (vars.empty()) return;

    propagate(equalities);

    for (auto& v : vars) {
        // Widths are settled before heights, because the height of wrapping content depends on the
        // width. A negative intrinsic size means the view has none on that axis.
        if (v.x.complete() || v.x.size) continue;
        CGSize intrinsic = v.view->intrinsicContentSize();
        if (intrinsic.width >= 0)
            v.x.set(Slot::size, clampSize(intrinsic.width, v, true, inequalities));
    }
    propagate(equalities);
    for (auto& v : vars) {
        if (v.y.complete() || v.y.size) continue;
        CGSize intrinsic = v.view->intrinsicContentSize();
        if (intrinsic.height < 0) continue;
        // With a known width the view is measured at that width: a label 300 wide by nature but
        // limited to 200 gets the height it needs at 200.
        double h = v.x.size ? v.view->sizeThatFits({*v.x.size, 0}).height : intrinsic.height;
        v.y.set(Slot::size, clampSize(h, v, false, inequalities));
    }
    propagate(equalities);

    // Inequalities now act as equalities for whatever is still open. With a width of 80 and only
    // trailing <= 300, max becomes 300 and min 220; a quantity already known is left alone.
    for (const auto& e : inequalities) solve(e);
    propagate(equalities);

    for (auto& v : vars) {
        CGRect f = v.view->frame();
        if (!v.x.complete() && !v.x.size) v.x.set(Slot::size, v.view->bounds().width());
        if (!v.y.complete() && !v.y.size) v.y.set(Slot::size, v.view->bounds().height());
        // Run for each view in turn, so that one view's fallback can settle its neighbours through
        // equalities before they fall back themselves.
        propagate(equalities);
        // If the axis is still open here, size is its one known quantity, so adding min completes
        // it. The loop below relies on this when it reads min and size unchecked.
        if (!v.x.complete()) v.x.set(Slot::min, f.minX());
        if (!v.y.complete()) v.y.set(Slot::min, f.minY());
        propagate(equalities);
    }

    for (auto& v : vars) {
        // Contradictory edges can give a negative size, which becomes zero with the min edge kept:
        // min 10 and size -20 give width 0 and center 10.
        double w = std::max(0.0, *v.x.size), h = std::max(0.0, *v.y.size);
        CGRect b = v.view->bounds();
        // Bounds are written only when the size changes, and their origin is preserved.
        if (b.size != CGSize{w, h}) v.view->setBounds({b.origin, {w, h}});
        v.view->setCenter({*v.x.min + w / 2, *v.y.min + h / 2});
    }
}
