#pragma once
// A layout constraint: first.attribute relation multiplier × second.attribute + constant, or
// first.attribute relation constant when there is no second item. An item is a view or the
// safe area of a view. Active constraints are held by the views they name (a constraint holds
// its views weakly), so a screen's outlet to one may stay weak. Changing the constant or the
// activity marks the views for layout; the layout pass (LayoutSolver.h) does the rest.
//
// Anchors make constraints in code:
//     anchor(label, NSLayoutAttribute::top).constraint(equalTo: anchor(image, bottom), 16)

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "foundation/NSObject.h"

class UIView;
class NSLayoutConstraint;

// Raw values as the platform defines them.
enum class NSLayoutAttribute : int {
    notAnAttribute = 0,
    left = 1,
    right = 2,
    top = 3,
    bottom = 4,
    leading = 5,
    trailing = 6,
    width = 7,
    height = 8,
    centerX = 9,
    centerY = 10,
};

enum class NSLayoutRelation : int { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

// By the names interface files use ("top", "centerX", ...).
std::optional<NSLayoutAttribute> layoutAttributeFromName(const std::string& name);
const char* layoutAttributeName(NSLayoutAttribute attribute);
bool isHorizontal(NSLayoutAttribute attribute);  // left, right, leading, trailing, centerX, width
bool isDimension(NSLayoutAttribute attribute);   // width, height

struct NSLayoutAnchor {
    std::shared_ptr<UIView> view;
    NSLayoutAttribute attribute = NSLayoutAttribute::notAnAttribute;
    bool safeArea = false;  // the anchor of the view's safe area

    // Each makes an inactive constraint, as on the platform.
    std::shared_ptr<NSLayoutConstraint> constraint(const NSLayoutAnchor& equalTo,
                                                   CGFloat constant = 0) const;
    std::shared_ptr<NSLayoutConstraint> constraint(const NSLayoutAnchor& equalTo,
                                                   CGFloat multiplier, CGFloat constant) const;
    std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqual(const NSLayoutAnchor& to,
                                                                     CGFloat constant = 0) const;
    std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqual(const NSLayoutAnchor& to,
                                                                  CGFloat constant = 0) const;
    // For width and height.
    std::shared_ptr<NSLayoutConstraint> constraint(CGFloat equalToConstant) const;
};

NSLayoutAnchor anchor(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute);
NSLayoutAnchor safeAreaAnchor(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute);

class NSLayoutConstraint : public NSObject {
public:
    VM_CLASS(NSLayoutConstraint, NSObject)

    static constexpr float requiredPriority = 1000;

    NSLayoutConstraint() = default;
    // The platform's constraintWithItem:...; second may be null (with notAnAttribute). Inactive.
    static std::shared_ptr<NSLayoutConstraint> make(const std::shared_ptr<UIView>& first,
                                                    NSLayoutAttribute firstAttribute,
                                                    NSLayoutRelation relation,
                                                    const std::shared_ptr<UIView>& second,
                                                    NSLayoutAttribute secondAttribute,
                                                    CGFloat multiplier, CGFloat constant);
    // The same from anchors: second none for a constant constraint.
    static std::shared_ptr<NSLayoutConstraint> make(const NSLayoutAnchor& first,
                                                    NSLayoutRelation relation,
                                                    const std::optional<NSLayoutAnchor>& second,
                                                    CGFloat multiplier, CGFloat constant);
    static void activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    std::shared_ptr<UIView> firstItem() const { return first_.lock(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    bool firstIsSafeArea() const { return firstSafeArea_; }
    std::shared_ptr<UIView> secondItem() const { return second_.lock(); }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    bool secondIsSafeArea() const { return secondSafeArea_; }
    bool hasSecondItem() const { return secondAttribute_ != NSLayoutAttribute::notAnAttribute; }
    NSLayoutRelation relation() const { return relation_; }
    CGFloat multiplier() const { return multiplier_; }

    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant);
    // Kept; every constraint is taken as required.
    float priority() const { return priority_; }
    void setPriority(float priority) { priority_ = priority; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(const std::string& identifier) { identifier_ = identifier; }

    // The active constraints that name the view (as either item).
    static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsNaming(const UIView& view);

    // "lblTitle.top = imgCategory.bottom + 16" with the views' outlet names where they have one.
    std::string description() const;

private:
    void markViewsForLayout() const;

    std::weak_ptr<UIView> first_;
    NSLayoutAttribute firstAttribute_ = NSLayoutAttribute::notAnAttribute;
    bool firstSafeArea_ = false;
    std::weak_ptr<UIView> second_;
    NSLayoutAttribute secondAttribute_ = NSLayoutAttribute::notAnAttribute;
    bool secondSafeArea_ = false;
    NSLayoutRelation relation_ = NSLayoutRelation::equal;
    CGFloat multiplier_ = 1;
    CGFloat constant_ = 0;
    float priority_ = requiredPriority;
    bool active_ = false;
    std::string identifier_;
};
