#pragma once
// The responder chain: touches a view does not handle travel to its next responder (the view
// controller whose root view it is, else the superview). Also the one first responder of the
// program (the active text input), which `resignFirstResponder` sent to no target closes.

#include <memory>
#include <vector>

#include "foundation/NSObject.h"

class UITouch;
class UIEvent;

using UITouchList = std::vector<std::shared_ptr<UITouch>>;

class UIResponder : public NSObject {
public:
    VM_CLASS(UIResponder, NSObject)

    // The next link of the chain, or null at its end.
    virtual std::shared_ptr<UIResponder> next() const { return nullptr; }

    // The default of each passes the touches on to next().
    virtual void touchesBegan(const UITouchList& touches, const UIEvent* event);
    virtual void touchesMoved(const UITouchList& touches, const UIEvent* event);
    virtual void touchesEnded(const UITouchList& touches, const UIEvent* event);
    virtual void touchesCancelled(const UITouchList& touches, const UIEvent* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // True when this responder is the first responder afterwards.
    virtual bool becomeFirstResponder();
    // True when this responder is no longer the first responder afterwards.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The current first responder, or null.
    static std::shared_ptr<UIResponder> currentFirstResponder();
};
