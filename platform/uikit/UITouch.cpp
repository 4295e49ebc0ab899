/*
 * Stores a touch's position in root coordinates; location() converts it at each call, using the
 * view's geometry at that moment.
 */
#include "uikit/UITouch.h"

#include "uikit/UIView.h"

VM_REGISTER_CLASS(UITouch, NSObject) {}

void UITouch::update(UITouchPhase phase, CGPoint rootLocation, double timestamp) {
    location_ = rootLocation;
    phase_ = phase;
    timestamp_ = timestamp;
}

CGPoint UITouch::location(const UIView* in) const {
    return in ? in->convertFrom(location_, nullptr) : location_;
}
