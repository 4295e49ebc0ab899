#pragma once
// A long press: the touch stays down, within a few points of where it began, for the minimum
// press duration (measured on the run loop's clock). The action is called as the gesture begins,
// again on every move after that (changed) and as the touch ends (ended).

#include "foundation/RunLoop.h"
#include "uikit/UIGestureRecognizer.h"

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    VM_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer)

    UILongPressGestureRecognizer() = default;
    UILongPressGestureRecognizer(const std::shared_ptr<NSObject>& target, const std::string& action)
        : UIGestureRecognizer(target, action) {}
    ~UILongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    CGFloat allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(CGFloat points) { allowableMovement_ = points; }

    void touchesBegan(const UITouchList& touches, const UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, const UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, const UIEvent* event) override;
    void reset() override;

private:
    void cancelTimer();

    double minimumPressDuration_ = 0.5;
    CGFloat allowableMovement_ = 10;
    RunLoop::TaskId timer_ = 0;  // 0: not waiting
};
