/*
 * A plain value holder for one quick action: it checks nothing and runs nothing, and its fields
 * stay writable after construction.
 */
#pragma once
// A home-screen quick action: its type, the texts and icon shown for it, and what it carries.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Any.h"
#include "foundation/NSObject.h"
#include "uikit/UIApplicationShortcutIcon.h"

class UIApplicationShortcutItem : public NSObject {
public:
    VM_CLASS(UIApplicationShortcutItem, NSObject)
    UIApplicationShortcutItem() = default;
    // Arguments are taken by value and moved into the fields; the icon stays shared with the
    // caller.
    UIApplicationShortcutItem(std::string actionType, std::string titleText,
                              std::optional<std::string> subtitleText,
                              std::shared_ptr<UIApplicationShortcutIcon> iconPicture, Any info)
        : type(std::move(actionType)),
          localizedTitle(std::move(titleText)),
          localizedSubtitle(std::move(subtitleText)),
          icon(std::move(iconPicture)),
          userInfo(std::move(info)) {}
    std::string type;
    std::string localizedTitle;
    // None means no subtitle, which differs from an empty one.
    std::optional<std::string> localizedSubtitle;
    // Null in a default-constructed item.
    std::shared_ptr<UIApplicationShortcutIcon> icon;
    Any userInfo;
};
