/*
 * Passes each kind of input to its receiver: gesture recognizers see touches first and decide
 * whether the view's own touch methods run, while keys and text reach the first responder only if
 * it takes key input.
 */
#include "uikit/EventDispatch.h"

#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIView.h"

namespace EventDispatch {

void deliverTouches(UIView& view, const UITouchList& touches, const UIEvent* event,
                    UITouchPhase phase) {
    // Holds the view until the call ends, since a gesture handler may drop the last other
    // reference to it.
    auto keep = std::static_pointer_cast<UIView>(view.shared_from_this());
    if (!GestureRecognizers::deliver(view, touches, event, phase)) return;
    switch (phase) {
        case UITouchPhase::began:
            view.touchesBegan(touches, event);
            break;
        case UITouchPhase::moved:
        case UITouchPhase::stationary:
            view.touchesMoved(touches, event);
            break;
        case UITouchPhase::ended:
            view.touchesEnded(touches, event);
            break;
        case UITouchPhase::cancelled:
            view.touchesCancelled(touches, event);
            break;
    }
}

void deliverWheel(UIView& root, CGPoint point, double dx, double dy) {
    UIScrollView::deliverWheel(root, point, dx, dy);
}

void deliverKey(const std::string& key) {
    auto responder = UIResponder::currentFirstResponder();
    // Null both when nothing is first responder and when the responder is no UIKeyInput; the key
    // is then dropped.
    auto input = std::dynamic_pointer_cast<UIKeyInput>(responder);
    if (input) input->handleKey(key);
}

void deliverText(const std::string& text) {
    auto input = std::dynamic_pointer_cast<UIKeyInput>(UIResponder::currentFirstResponder());
    if (input) input->insertText(text);
}

}  // namespace EventDispatch
