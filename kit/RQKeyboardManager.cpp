/*
 * Relays keyboard notifications from the notification centre to a single delegate. Registration
 * ties three platform notifications to selectors, and each handler reads the end frame if it needs
 * a height, locks the weak delegate and calls it. Because the instance is shared, setting a new
 * delegate redirects later notifications away from the previous one.
 */
#include "kit/RQKeyboardManager.h"

#include <optional>

#include "foundation/NotificationCenter.h"
#include "uikit/UIKeyboard.h"

VM_REGISTER_CLASS(RQKeyboardManager, NSObject) {
    c.action("keyboardWillShowWithNotification:", &RQKeyboardManager::keyboardWillShow);
    c.action("keyboardWillHideWithNotification:", &RQKeyboardManager::keyboardWillHide);
    c.action("keyboardWillChangeFrameWithNotification:",
             &RQKeyboardManager::keyboardWillChangeFrame);
}

namespace {
// The keyboard's end frame from a notification, or none when the notification has no user
// information or no rectangle under the key.
std::optional<AnyRect> endFrame(const std::shared_ptr<Notification>& notification) {
    // Checked before the lookup, so both height-reporting handlers can treat a missing
    // notification, missing user information and a missing rectangle alike.
    if (!notification || notification->userInfo.isNone()) return std::nullopt;
    return notification->userInfo[UIKeyboardFrameEndUserInfoKey].asRect();
}
}  // namespace

RQKeyboardManager& RQKeyboardManager::shared() {
    // Kept in a shared_ptr because registration passes self() as the observer, which a plain
    // static object could not provide.
    static const std::shared_ptr<RQKeyboardManager> instance =
        std::make_shared<RQKeyboardManager>();
    return *instance;
}

void RQKeyboardManager::registerKeyboardNotifications() {
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(self(), "keyboardWillShowWithNotification:", UIKeyboardWillShowNotification);
    center.addObserver(self(), "keyboardWillHideWithNotification:", UIKeyboardWillHideNotification);
    center.addObserver(
        self(), "keyboardWillChangeFrameWithNotification:", UIKeyboardWillChangeFrameNotification);
}

void RQKeyboardManager::removeKeyboardNotifications() {
    auto& center = NotificationCenter::defaultCenter();
    // These names must match the ones used for registering; a notification added there but not
    // here would keep arriving after removal.
    center.removeObserver(this, UIKeyboardWillShowNotification);
    center.removeObserver(this, UIKeyboardWillHideNotification);
    center.removeObserver(this, UIKeyboardWillChangeFrameNotification);
}

void RQKeyboardManager::keyboardWillShow(const std::shared_ptr<Notification>& notification) {
    auto frame = endFrame(notification);
    // Without an end frame there is no height to report, so the delegate is not called at all.
    if (!frame) return;
    if (auto receiver = delegate.lock()) receiver->keyboardWillShow(notification, frame->height);
}

void RQKeyboardManager::keyboardWillHide(const std::shared_ptr<Notification>& notification) {
    // Hiding needs no height, so this is forwarded even when the notification carries no frame.
    if (auto receiver = delegate.lock()) receiver->keyboardWillHide(notification);
}

void RQKeyboardManager::keyboardWillChangeFrame(const std::shared_ptr<Notification>& notification) {
    auto frame = endFrame(notification);
    if (!frame) return;
    // The locked pointer keeps the delegate alive for both the question and the call.
    auto receiver = delegate.lock();
    if (receiver && receiver->implementsKeyboardWillChangeFrame()) {
        receiver->keyboardWillChangeFrame(notification, frame->height);
    }
}
