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
    UIApplicationShortcutItem(std::string type, std::string localizedTitle,
                              std::optional<std::string> localizedSubtitle,
                              std::shared_ptr<UIApplicationShortcutIcon> icon, Any userInfo)
        : type(std::move(type)),
          localizedTitle(std::move(localizedTitle)),
          localizedSubtitle(std::move(localizedSubtitle)),
          icon(std::move(icon)),
          userInfo(std::move(userInfo)) {}
    std::string type;
    std::string localizedTitle;
    std::optional<std::string> localizedSubtitle;
    std::shared_ptr<UIApplicationShortcutIcon> icon;
    Any userInfo;
};
