/*
 * Setters store a value and mark the owning view changed; those for numbers and flags do so only
 * when the value differs.
 */
#include "uikit/CALayer.h"

#include <algorithm>

#include "uikit/UIView.h"
#include "uikit/UIViewAnimation.h"

void CALayer::setCornerRadius(CGFloat radius) {
    // Clamped before comparing, so -3 on a square-cornered layer changes nothing.
    radius = std::max(0.0, radius);
    if (radius == cornerRadius_) return;
    cornerRadius_ = radius;
    owner_.markChanged();
}

void CALayer::setMasksToBounds(bool masks) {
    if (masks == masksToBounds_) return;
    masksToBounds_ = masks;
    owner_.markChanged();
}

void CALayer::setBorderWidth(CGFloat width) {
    width = std::max(0.0, width);
    if (width == borderWidth_) return;
    borderWidth_ = width;
    owner_.markChanged();
}

void CALayer::setBorderColor(CGColorRef color) {
    // Not compared first: setting the same colour again still marks the view.
    borderColor_ = std::move(color);
    owner_.markChanged();
}

void CALayer::removeAllAnimations() {
    UIViewAnimation::removeAllAnimations(owner_);
}
