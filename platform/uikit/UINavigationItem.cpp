/*
 * Holds what one screen puts on the bar. The setters store the new value before calling changed(),
 * because itemsDidChange() carries no details and the bar has to read the item again.
 */
#include "uikit/UINavigationItem.h"

#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationBar.h"

VM_REGISTER_CLASS(UINavigationItem, NSObject) {}

void UINavigationItem::setTitle(const std::string& newTitle) {
    title = newTitle;
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
}

// Replaces the whole list, not just its first entry: with [a, b] set, passing c leaves [c].
void UINavigationItem::setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    left_.clear();
    if (item) left_.push_back(item);
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

void UINavigationItem::setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    right_.clear();
    if (item) right_.push_back(item);
    changed();
}

// Nulls are skipped and the order is kept; the bar is told once for the whole list.
void UINavigationItem::setRightBarButtonItems(
    const std::vector<std::shared_ptr<UIBarButtonItem>>& items) {
    right_.clear();
    for (const auto& i : items)
        if (i) right_.push_back(i);
    changed();
}

void UINavigationItem::setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    back_ = item;
    changed();
}

void UINavigationItem::setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode mode) {
    largeTitleMode_ = mode;
    changed();
}

// Does nothing while no bar shows the item or once that bar is gone.
void UINavigationItem::changed() {
    if (auto bar = bar_.lock()) bar->itemsDidChange();
}
