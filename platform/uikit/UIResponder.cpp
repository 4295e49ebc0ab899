/*
 * Passes touches along next() until a responder overrides the call or the chain ends, and tracks
 * the program's one first responder, which changes hands only when the current one agrees to
 * resign.
 */
#include "uikit/UIResponder.h"

VM_REGISTER_CLASS(UIResponder, NSObject) {}

namespace {
// Weak, so the focus does not keep a responder alive; once it is destroyed, there is simply no
// first responder.
std::weak_ptr<UIResponder>& firstResponder() {
    static std::weak_ptr<UIResponder> responder;
    return responder;
}
}  // namespace

void UIResponder::touchesBegan(const UITouchList& touches, const UIEvent* event) {
    if (auto n = next()) n->touchesBegan(touches, event);
}
void UIResponder::touchesMoved(const UITouchList& touches, const UIEvent* event) {
    if (auto n = next()) n->touchesMoved(touches, event);
}
void UIResponder::touchesEnded(const UITouchList& touches, const UIEvent* event) {
    if (auto n = next()) n->touchesEnded(touches, event);
}
void UIResponder::touchesCancelled(const UITouchList& touches, const UIEvent* event) {
    if (auto n = next()) n->touchesCancelled(touches, event);
}

bool UIResponder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // A refusal here leaves the current responder in place and makes this call fail.
    if (auto current = firstResponder().lock()) {
        if (!current->resignFirstResponder()) return false;
    }
    firstResponder() = std::static_pointer_cast<UIResponder>(shared_from_this());
    return true;
}

bool UIResponder::resignFirstResponder() {
    // Success without clearing anything, so a responder that lacks the focus cannot take it from
    // another.
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    firstResponder().reset();
    return true;
}

bool UIResponder::isFirstResponder() const {
    auto current = firstResponder().lock();
    return current && current.get() == this;
}

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() {
    return firstResponder().lock();
}
