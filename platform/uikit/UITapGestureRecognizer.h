#pragma once
// A tap: the touch ends inside the recognizer's view, having moved no more than a few points.
// The action is called once, as the touch ends (state ended).

#include "uikit/UIGestureRecognizer.h"

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    VM_CLASS(UITapGestureRecognizer, UIGestureRecognizer)

    // How far a tap may wander before it is no tap.
    static constexpr CGFloat allowableMovement = 10;

    UITapGestureRecognizer() = default;
    UITapGestureRecognizer(const std::shared_ptr<NSObject>& target, const std::string& action)
        : UIGestureRecognizer(target, action) {}

    // Only single taps are recognized; the value is kept for the loader.
    int numberOfTapsRequired() const { return numberOfTapsRequired_; }
    void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps; }

    void touchesMoved(const UITouchList& touches, const UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, const UIEvent* event) override;

private:
    int numberOfTapsRequired_ = 1;
};
