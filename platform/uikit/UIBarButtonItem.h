#pragma once
// A button on a navigation bar: a title or an image, a style, and a target and action. Its title
// font comes from the appearance proxy unless the item sets its own attributes.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/NSObject.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIControlState.h"

class UIImage;

enum class UIBarButtonItemStyle : int { plain = 0, bordered = 1, done = 2 };

class UIBarButtonItem : public NSObject {
public:
    VM_CLASS(UIBarButtonItem, NSObject)

    UIBarButtonItem() = default;
    UIBarButtonItem(const std::string& title, UIBarButtonItemStyle style,
                    const std::shared_ptr<NSObject>& target, const std::string& action);
    UIBarButtonItem(const std::shared_ptr<UIImage>& image, UIBarButtonItemStyle style,
                    const std::shared_ptr<NSObject>& target, const std::string& action);

    std::optional<std::string> title;
    std::shared_ptr<UIImage> image;
    UIBarButtonItemStyle style = UIBarButtonItemStyle::plain;
    // The platform holds the target weakly.
    std::weak_ptr<NSObject> target;
    std::string action;
    bool isEnabled = true;
    std::shared_ptr<class UIColor> tintColor;

    void setTitleTextAttributes(const NSAttributes& attributes, UIControlState state);
    // The attributes for the state (those taken from the appearance proxy at creation, replaced
    // by the item's own per state), else those of the normal state.
    NSAttributes titleTextAttributes(UIControlState state) const;

    // Performs the action on the target, with this item as the sender. False when nothing ran.
    bool performAction();

    // The appearance proxy: attributes every item created afterwards takes for a state.
    struct Appearance {
        std::map<UIControlState, NSAttributes> titleTextAttributes;
        void setTitleTextAttributes(const NSAttributes& attributes, UIControlState state) {
            titleTextAttributes[state] = attributes;
        }
    };
    static Appearance& appearance();

private:
    // Starts as a copy of the appearance proxy's attributes, as the platform gives an item made
    // after the proxy was styled; later changes to the proxy leave this item alone.
    std::map<UIControlState, NSAttributes> ownAttributes_ = appearance().titleTextAttributes;
};
