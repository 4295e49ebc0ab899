/*
 * Stores what a bar button shows and whom it tells, resolves its title attributes by state and
 * sends its action. Styling flows one way: the shared proxy is copied into an item at
 * construction, and the item's own setter then replaces entries in that copy.
 */
#include "uikit/UIBarButtonItem.h"

#include "uikit/UIImage.h"

VM_REGISTER_CLASS(UIBarButtonItem, NSObject) {}

UIBarButtonItem::UIBarButtonItem(const std::string& titleText, UIBarButtonItemStyle itemStyle,
                                 const std::shared_ptr<NSObject>& actionTarget,
                                 const std::string& actionName)
    : title(titleText), style(itemStyle), target(actionTarget), action(actionName) {}

UIBarButtonItem::UIBarButtonItem(const std::shared_ptr<UIImage>& picture,
                                 UIBarButtonItemStyle itemStyle,
                                 const std::shared_ptr<NSObject>& actionTarget,
                                 const std::string& actionName)
    : image(picture), style(itemStyle), target(actionTarget), action(actionName) {}

void UIBarButtonItem::setTitleTextAttributes(const NSAttributes& attributes, UIControlState state) {
    ownAttributes_[state] = attributes;
}

// Whole sets are chosen, never merged: a set stored for the exact state hides the normal one
// entirely, including keys it lacks.
NSAttributes UIBarButtonItem::titleTextAttributes(UIControlState state) const {
    if (auto it = ownAttributes_.find(state); it != ownAttributes_.end()) return it->second;
    if (auto it = ownAttributes_.find(UIControlStateNormal); it != ownAttributes_.end())
        return it->second;
    return {};
}

bool UIBarButtonItem::performAction() {
    if (!isEnabled || action.empty()) return false;
    // Locking keeps the target alive through the call; a target already gone counts as nothing
    // run.
    auto t = target.lock();
    if (!t) return false;
    // The target may release this item from its action (replacing the bar's buttons).
    auto keep = self<UIBarButtonItem>();
    return t->perform(action, Any(keep));
}

UIBarButtonItem::Appearance& UIBarButtonItem::appearance() {
    // Built on the first call, so items constructed during static initialisation find it ready.
    static Appearance proxy;
    return proxy;
}
