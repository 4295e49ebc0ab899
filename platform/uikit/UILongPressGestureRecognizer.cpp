/*
 * Turns a held touch into a long press by racing a run-loop task against the finger.
 * touchesBegan() schedules the task, and if the state is still possible when it runs, the gesture
 * begins. Moving too far or lifting first cancels the task and fails the gesture. timer_ links
 * these paths: each one that ends the wait goes through cancelTimer(), which does nothing when no
 * task is pending.
 */
#include "uikit/UILongPressGestureRecognizer.h"

#include "uikit/PropertyValues.h"

VM_REGISTER_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer) {
    c.property("minimumPressDuration", &UILongPressGestureRecognizer::setMinimumPressDuration,
               ValueKind::number);
    c.property("allowableMovement", &UILongPressGestureRecognizer::setAllowableMovement,
               ValueKind::number);
}

UILongPressGestureRecognizer::~UILongPressGestureRecognizer() {
    cancelTimer();
}

void UILongPressGestureRecognizer::cancelTimer() {
    if (!timer_) return;
    RunLoop::main().cancel(timer_);
    timer_ = 0;
}

void UILongPressGestureRecognizer::reset() {
    cancelTimer();
    UIGestureRecognizer::reset();
}

void UILongPressGestureRecognizer::touchesBegan(const UITouchList&, const UIEvent*) {
    cancelTimer();
    auto& loop = RunLoop::main();
    // The task holds only a weak reference, so a pending press does not keep the recognizer alive.
    // It clears timer_ before changing state, so a cancelTimer() reached from that change does not
    // cancel a task that has already run.
    timer_ = loop.schedule(loop.now() + minimumPressDuration_,
                           [weak = weakSelf<UILongPressGestureRecognizer>()] {
                               auto self = weak.lock();
                               if (!self) return;
                               self->timer_ = 0;
                               if (self->state() == UIGestureRecognizerState::possible)
                                   self->setState(UIGestureRecognizerState::began);
                           });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchList&, const UIEvent*) {
    switch (state()) {
        case UIGestureRecognizerState::possible:
            // The limit itself still passes: with the default 10, a distance of 10 keeps waiting
            // and 10.5 fails. Once the gesture has begun, distance no longer matters.
            if (distanceMoved() > allowableMovement_) {
                cancelTimer();
                setState(UIGestureRecognizerState::failed);
            }
            break;
        case UIGestureRecognizerState::began:
        case UIGestureRecognizerState::changed:
            setState(UIGestureRecognizerState::changed);
            break;
        default:
            break;
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchList&, const UIEvent*) {
    cancelTimer();
    if (state() == UIGestureRecognizerState::began || state() == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::ended);
    else if (state() == UIGestureRecognizerState::possible)
        setState(UIGestureRecognizerState::failed);
}

void UILongPressGestureRecognizer::touchesCancelled(const UITouchList& touches,
                                                    const UIEvent* event) {
    cancelTimer();
    UIGestureRecognizer::touchesCancelled(touches, event);
}
