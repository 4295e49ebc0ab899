#pragma once
// Turns the platform's keyboard notifications (will show, will hide, will change frame) into
// calls on one delegate, with the keyboard's height where the notification carries its end
// frame. Screens make themselves the delegate when they load and switch the observation on and
// off as they appear and disappear.
//
// The manager is an NSObject only because the notification centre delivers to selectors; it
// has no state beyond its delegate.

#include <memory>

#include "foundation/NSObject.h"

class Notification;

// Adopted by screens. keyboardWillChangeFrame is optional: an adopter that implements it says
// so by answering true from implementsKeyboardWillChangeFrame(); the manager asks before
// calling, as the platform's runtime asks a protocol's optional member.
class RQKeyboardManagerDelegate {
public:
    virtual ~RQKeyboardManagerDelegate() = default;
    virtual void keyboardWillShow(const std::shared_ptr<Notification>& notification,
                                  double keyboardHeight) = 0;
    virtual void keyboardWillHide(const std::shared_ptr<Notification>& notification) = 0;

    virtual bool implementsKeyboardWillChangeFrame() const { return false; }
    virtual void keyboardWillChangeFrame(const std::shared_ptr<Notification>& notification,
                                         double keyboardHeight) {
        (void)notification;
        (void)keyboardHeight;
    }
};

class RQKeyboardManager : public NSObject {
public:
    VM_CLASS(RQKeyboardManager, NSObject)

    // Made on first use with no delegate; lives until the process ends.
    static RQKeyboardManager& shared();

    // Held weakly: empties by itself when the delegate goes away.
    std::weak_ptr<RQKeyboardManagerDelegate> delegate;

    // Each call adds one more registration per notification; they are not counted, so two
    // registrations without a removal deliver every notification twice.
    virtual void registerKeyboardNotifications();
    // Removes every registration of the shared instance for the three keyboard notifications,
    // and no other registration it may have.
    virtual void removeKeyboardNotifications();

    // Observers, under "keyboardWillShowWithNotification:", "keyboardWillHideWithNotification:"
    // and "keyboardWillChangeFrameWithNotification:".
    virtual void keyboardWillShow(const std::shared_ptr<Notification>& notification);
    virtual void keyboardWillHide(const std::shared_ptr<Notification>& notification);
    virtual void keyboardWillChangeFrame(const std::shared_ptr<Notification>& notification);
};
