#pragma once
// How UIApplication::launch starts the application: what the command line (or a test, or the
// driver) chose.

#include <optional>
#include <string>

#include "uikit/UIKitTypes.h"

struct LaunchOptions {
    std::string deviceProfile;  // empty: the default phone
    UIUserInterfaceStyle appearance = UIUserInterfaceStyle::light;
    std::optional<std::string> shortcutType;  // a quick action picked at launch
    std::string delegateClassName = "AppDelegate";
};
