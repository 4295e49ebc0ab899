/*
 * Builds layout constraints from anchors or from view-and-attribute pairs, and keeps the active
 * ones attached to the views they name. The anchor methods and the pairwise make all end in the
 * anchor form of make, which returns an inactive constraint. setActive then writes the constraint
 * into a list stored on each named view, and constraintsNaming reads that list back. Changes of
 * constant or activity mark the views for layout. The lists hold the constraint strongly while it
 * holds its views weakly, so there is no ownership cycle.
 */
#include "uikit/NSLayoutConstraint.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "uikit/OutletName.h"
#include "uikit/UIView.h"

VM_REGISTER_CLASS(NSLayoutConstraint, NSObject) {}

namespace {
// Each view holds the active constraints that name it.
const char kConstraintsKey = 0;

// Returns a copy, so a caller that edits the list must hand it back through store(). The entry is
// found by the address of the key, not by its value. A view without a list gives an empty one.
AnyList storedConstraints(const UIView& view) {
    Any stored = view.associatedObject(&kConstraintsKey);
    if (const AnyList* l = stored.asList()) return *l;
    return {};
}

// The last constraint leaving a view replaces its list with an empty Any, so no empty list stays
// behind.
void store(UIView& view, const AnyList& list) {
    view.setAssociatedObject(&kConstraintsKey, list.empty() ? Any() : Any(list),
                             AssociationPolicy::retainNonatomic);
}

const std::pair<const char*, NSLayoutAttribute> kAttributeNames[] = {
    {"left", NSLayoutAttribute::left},       {"right", NSLayoutAttribute::right},
    {"top", NSLayoutAttribute::top},         {"bottom", NSLayoutAttribute::bottom},
    {"leading", NSLayoutAttribute::leading}, {"trailing", NSLayoutAttribute::trailing},
    {"width", NSLayoutAttribute::width},     {"height", NSLayoutAttribute::height},
    {"centerX", NSLayoutAttribute::centerX}, {"centerY", NSLayoutAttribute::centerY},
};

// Falls back from outlet name to class name; "(gone)" means the weakly held view no longer exists.
std::string nameOf(const std::shared_ptr<UIView>& view, bool safeArea) {
    std::string n = view ? outletName(*view).value_or(view->className()) : "(gone)";
    return safeArea ? n + ".safeArea" : n;
}

// Default stream formatting drops trailing zeros and keeps six significant digits: 16.0 gives
// "16", 0.33333333 gives "0.333333".
std::string number(CGFloat v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

// The match is exact and case-sensitive. notAnAttribute is not in the table, so the text
// layoutAttributeName gives for it does not convert back.
std::optional<NSLayoutAttribute> layoutAttributeFromName(const std::string& name) {
    for (const auto& [n, a] : kAttributeNames)
        if (name == n) return a;
    return std::nullopt;
}

const char* layoutAttributeName(NSLayoutAttribute attribute) {
    for (const auto& [n, a] : kAttributeNames)
        if (a == attribute) return n;
    return "notAnAttribute";
}

// False also covers notAnAttribute, so it does not by itself prove a vertical attribute.
bool isHorizontal(NSLayoutAttribute a) {
    switch (a) {
        case NSLayoutAttribute::left:
        case NSLayoutAttribute::right:
        case NSLayoutAttribute::leading:
        case NSLayoutAttribute::trailing:
        case NSLayoutAttribute::centerX:
        case NSLayoutAttribute::width:
            return true;
        default:
            return false;
    }
}

bool isDimension(NSLayoutAttribute a) {
    return a == NSLayoutAttribute::width || a == NSLayoutAttribute::height;
}

// ---- anchors --------------------------------------------------------------------------------

NSLayoutAnchor anchor(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute) {
    return {view, attribute, false};
}

NSLayoutAnchor safeAreaAnchor(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute) {
    return {view, attribute, true};
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraint(const NSLayoutAnchor& equalTo,
                                                               CGFloat constant) const {
    return NSLayoutConstraint::make(*this, NSLayoutRelation::equal, equalTo, 1, constant);
}

// With two numbers the multiplier comes first: (other, 2, 8) means 2 × other + 8, whereas (other,
// 8) means other + 8.
std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraint(const NSLayoutAnchor& equalTo,
                                                               CGFloat multiplier,
                                                               CGFloat constant) const {
    return NSLayoutConstraint::make(*this, NSLayoutRelation::equal, equalTo, multiplier, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintGreaterThanOrEqual(
    const NSLayoutAnchor& to, CGFloat constant) const {
    return NSLayoutConstraint::make(*this, NSLayoutRelation::greaterThanOrEqual, to, 1, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintLessThanOrEqual(
    const NSLayoutAnchor& to, CGFloat constant) const {
    return NSLayoutConstraint::make(*this, NSLayoutRelation::lessThanOrEqual, to, 1, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraint(CGFloat equalToConstant) const {
    return NSLayoutConstraint::make(*this, NSLayoutRelation::equal, std::nullopt, 1,
                                    equalToConstant);
}

// ---- constraints ----------------------------------------------------------------------------

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::make(
    const NSLayoutAnchor& first, NSLayoutRelation relation,
    const std::optional<NSLayoutAnchor>& second, CGFloat multiplier, CGFloat constant) {
    auto c = std::make_shared<NSLayoutConstraint>();
    c->first_ = first.view;
    c->firstAttribute_ = first.attribute;
    c->firstSafeArea_ = first.safeArea;
    // A second anchor without an attribute is dropped whole. hasSecondItem() tests the attribute
    // because the weak view pointer may expire later, which must not turn the constraint into a
    // constant one.
    if (second && second->attribute != NSLayoutAttribute::notAnAttribute) {
        c->second_ = second->view;
        c->secondAttribute_ = second->attribute;
        c->secondSafeArea_ = second->safeArea;
    }
    c->relation_ = relation;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::make(const std::shared_ptr<UIView>& first,
                                                             NSLayoutAttribute firstAttribute,
                                                             NSLayoutRelation relation,
                                                             const std::shared_ptr<UIView>& second,
                                                             NSLayoutAttribute secondAttribute,
                                                             CGFloat multiplier, CGFloat constant) {
    std::optional<NSLayoutAnchor> s;
    // Either a null view or a missing attribute selects the constant form.
    if (second && secondAttribute != NSLayoutAttribute::notAnAttribute)
        s = NSLayoutAnchor{second, secondAttribute, false};
    return make(NSLayoutAnchor{first, firstAttribute, false}, relation, s, multiplier, constant);
}

void NSLayoutConstraint::activate(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    // Setting the same value again costs no layout pass. An inactive constraint only records the
    // value, since setActive marks the views when it is switched on.
    if (constant == constant_) return;
    constant_ = constant;
    if (active_) markViewsForLayout();
}

void NSLayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    // Needs the constraint to be owned by a shared_ptr already, as make() ensures. It also keeps
    // the object alive while deactivation removes list entries that may be its last owners;
    // markViewsForLayout() still runs on it afterwards.
    auto self = std::static_pointer_cast<NSLayoutConstraint>(shared_from_this());
    std::vector<std::shared_ptr<UIView>> views;
    if (auto f = firstItem()) views.push_back(f);
    // A constraint between two attributes of one view, such as width = 0.5 * height, is listed on
    // that view once.
    if (auto s = secondItem(); s && s != firstItem()) views.push_back(s);
    // With no living view there is nowhere to keep the constraint, so it stays inactive.
    // Deactivation still goes on, to clear the flag.
    if (active && views.empty()) return;
    active_ = active;
    for (const auto& v : views) {
        AnyList list = storedConstraints(*v);
        // Removing by identity before appending keeps at most one entry per view, with the newest
        // activation last.
        std::erase_if(list, [&](const Any& a) { return a.asObject().get() == this; });
        if (active) list.push_back(Any(self));
        store(*v, list);
    }
    markViewsForLayout();
}

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsNaming(
    const UIView& view) {
    std::vector<std::shared_ptr<NSLayoutConstraint>> out;
    for (const auto& a : storedConstraints(view))
        if (auto c = a.as<NSLayoutConstraint>(); c && c->isActive()) out.push_back(c);
    return out;
}

void NSLayoutConstraint::markViewsForLayout() const {
    for (const auto& v : {firstItem(), secondItem()}) {
        if (!v) continue;
        v->setNeedsLayout();
        // A constraint can change the view's own frame, which is set in the superview's
        // coordinates, so the superview is marked as well.
        if (auto s = v->superview()) s->setNeedsLayout();
    }
}

std::string NSLayoutConstraint::description() const {
    std::string out =
        nameOf(firstItem(), firstSafeArea_) + "." + layoutAttributeName(firstAttribute_);
    out += relation_ == NSLayoutRelation::equal             ? " = "
           : relation_ == NSLayoutRelation::lessThanOrEqual ? " <= "
                                                            : " >= ";
    // An expired second view still counts as an item here and prints as "(gone)".
    if (!hasSecondItem()) return out + number(constant_);
    if (multiplier_ != 1) out += number(multiplier_) + " * ";
    out += nameOf(secondItem(), secondSafeArea_) + "." + layoutAttributeName(secondAttribute_);
    // The sign goes into the operator, so multiplier 0.5 and constant -8 read "a.width = 0.5 *
    // b.width - 8"; a multiplier of 1 and a constant of 0 are left out.
    if (constant_ > 0) out += " + " + number(constant_);
    if (constant_ < 0) out += " - " + number(-constant_);
    return out;
}
