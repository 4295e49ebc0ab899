#include "uikit/UITouch.h"

#include "uikit/UIView.h"

VM_REGISTER_CLASS(UITouch, NSObject) {}

void UITouch::update(UITouchPhase phase, CGPoint rootLocation, double timestamp) {
    previousLocation_ = hasLocation_ ? location_ : rootLocation;
    location_ = rootLocation;
    hasLocation_ = true;
    phase_ = phase;
    timestamp_ = timestamp;
}

CGPoint UITouch::location(const UIView* in) const {
    return in ? in->convertFrom(location_, nullptr) : location_;
}

CGPoint UITouch::previousLocation(const UIView* in) const {
    return in ? in->convertFrom(previousLocation_, nullptr) : previousLocation_;
}
