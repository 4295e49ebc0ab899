/*
 * Decides on a tap from the distance moved and the place where the touch ends, taking the state
 * from possible to ended or failed.
 */
#include "uikit/UITapGestureRecognizer.h"

#include "uikit/PropertyValues.h"
#include "uikit/UIView.h"

VM_REGISTER_CLASS(UITapGestureRecognizer, UIGestureRecognizer) {
    c.property("numberOfTapsRequired", &UITapGestureRecognizer::setNumberOfTapsRequired,
               ValueKind::integer);
}

void UITapGestureRecognizer::touchesMoved(const UITouchList&, const UIEvent*) {
    if (state() == UIGestureRecognizerState::possible && distanceMoved() > allowableMovement)
        setState(UIGestureRecognizerState::failed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchList&, const UIEvent*) {
    // A touch that has failed by moving too far stays failed, even if it comes back and ends
    // inside the view.
    if (state() != UIGestureRecognizerState::possible) return;
    auto v = view();
    bool inside = v && v->point(location(v.get())) && distanceMoved() <= allowableMovement;
    setState(inside ? UIGestureRecognizerState::ended : UIGestureRecognizerState::failed);
}
