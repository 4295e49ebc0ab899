#pragma once
// What a screen shows on the navigation bar while it is on top: a title, bar buttons on either
// side, the back button the next screen shows for it, and whether the title may be large.
//
// The bar that shows the item is told of every change made through the setters; the title is a
// plain field that UIViewController::setTitle keeps in step and then tells the bar itself.

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSObject.h"

class UIBarButtonItem;
class UINavigationBar;

enum class UINavigationItemLargeTitleDisplayMode : int { automatic = 0, always = 1, never = 2 };

class UINavigationItem : public NSObject {
public:
    VM_CLASS(UINavigationItem, NSObject)

    UINavigationItem() = default;
    explicit UINavigationItem(std::string titleText) : title(std::move(titleText)) {}

    std::string title;
    void setTitle(const std::string& title);

    // The single-item accessors read and replace the first item of the list; null clears it.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const {
        return left_;
    }
    void setLeftBarButtonItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items);

    // The first right item is the outermost one, at the bar's right edge.
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const {
        return right_;
    }
    void setRightBarButtonItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items);

    // Shown by the bar, as the back button, while the next screen is on top. Null: the bar
    // uses this item's title.
    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);

    UINavigationItemLargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitleMode_; }
    void setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode mode);

    // For UINavigationBar: the bar that shows this item now (held weakly).
    void setBar(const std::shared_ptr<UINavigationBar>& bar) { bar_ = bar; }
    // Tells the bar (if any) that something it shows changed.
    void changed();

private:
    std::vector<std::shared_ptr<UIBarButtonItem>> left_;
    std::vector<std::shared_ptr<UIBarButtonItem>> right_;
    std::shared_ptr<UIBarButtonItem> back_;
    UINavigationItemLargeTitleDisplayMode largeTitleMode_ =
        UINavigationItemLargeTitleDisplayMode::automatic;
    std::weak_ptr<UINavigationBar> bar_;
};
