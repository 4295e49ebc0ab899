/*
 * Holds which system picture a quick action shows; the picture itself is not stored, just its
 * kind.
 */
#pragma once
// The picture of a home-screen quick action, by its system type.

#include "foundation/NSObject.h"

class UIApplicationShortcutIcon : public NSObject {
public:
    VM_CLASS(UIApplicationShortcutIcon, NSObject)
    enum class IconType : int {
        // The numbers are spelled out, so reordering the names leaves each value as it is.
        compose = 0,
        play = 1,
        pause = 2,
        add = 3,
        location = 4,
        search = 5,
        share = 6,
        prohibit = 7,
        contact = 8,
        home = 9,
        markLocation = 10,
        favorite = 11,
        love = 12
    };
    UIApplicationShortcutIcon() = default;
    explicit UIApplicationShortcutIcon(IconType iconType) : type(iconType) {}
    // A default-constructed icon shows compose, not an empty picture.
    IconType type = IconType::compose;
};
