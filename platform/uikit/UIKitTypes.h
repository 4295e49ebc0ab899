/*
 * Enums with fixed raw values, and a constexpr set of interface orientations held as bits. The
 * values must not be renumbered, because they are stored and compared as numbers. The orientation
 * enum and the mask depend on each other through contains().
 */
#pragma once
// Small value types shared by the screen classes, with the platform's raw values where the game
// stores or compares them.

#include <cstdint>

#include "coregraphics/CGGeometry.h"

// The values are not consecutive: 2 has no name here.
enum class UIStatusBarStyle : int { defaultStyle = 0, lightContent = 1, darkContent = 3 };

enum class UIUserInterfaceStyle : int { unspecified = 0, light = 1, dark = 2 };

enum class UIUserInterfaceSizeClass : int { unspecified = 0, compact = 1, regular = 2 };

// Each known orientation's raw value is also its bit position in UIInterfaceOrientationMask:
// landscapeRight is 3 and its bit 1 << 3, or 8. Landscape right comes before left in both.
enum class UIInterfaceOrientation : int {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 4,
    landscapeRight = 3,
};

// Raw values as the platform defines them: portrait 2, landscape left 16, landscape right 8,
// landscape 24, all 30, all but upside down 26.
struct UIInterfaceOrientationMask {
    uint32_t rawValue = 0;
    static constexpr uint32_t portraitBit = 1u << 1;
    static constexpr uint32_t portraitUpsideDownBit = 1u << 2;
    static constexpr uint32_t landscapeRightBit = 1u << 3;
    static constexpr uint32_t landscapeLeftBit = 1u << 4;
    static constexpr UIInterfaceOrientationMask portrait() { return {portraitBit}; }
    static constexpr UIInterfaceOrientationMask landscape() {
        return {landscapeLeftBit | landscapeRightBit};
    }
    static constexpr UIInterfaceOrientationMask all() {
        return {portraitBit | portraitUpsideDownBit | landscapeLeftBit | landscapeRightBit};
    }
    static constexpr UIInterfaceOrientationMask allButUpsideDown() {
        return {portraitBit | landscapeLeftBit | landscapeRightBit};
    }
    // The landscape mask is 24: landscapeLeft gives 24 & 16, which is not zero, so true; portrait
    // gives 24 & 2, which is 0, so false. An unknown orientation is in no mask, not even all().
    constexpr bool contains(UIInterfaceOrientation o) const {
        switch (o) {
            case UIInterfaceOrientation::portrait:
                return rawValue & portraitBit;
            case UIInterfaceOrientation::portraitUpsideDown:
                return rawValue & portraitUpsideDownBit;
            case UIInterfaceOrientation::landscapeLeft:
                return rawValue & landscapeLeftBit;
            case UIInterfaceOrientation::landscapeRight:
                return rawValue & landscapeRightBit;
            default:
                return false;
        }
    }
    constexpr bool operator==(const UIInterfaceOrientationMask&) const = default;
};

// False for unknown too, so a false answer does not mean portrait.
inline bool isLandscape(UIInterfaceOrientation o) {
    return o == UIInterfaceOrientation::landscapeLeft ||
           o == UIInterfaceOrientation::landscapeRight;
}

// Two values are negative, so the underlying type has to stay signed.
enum class UIModalPresentationStyle : int {
    automatic = -2,
    none = -1,
    fullScreen = 0,
    pageSheet = 1,
    formSheet = 2,
    currentContext = 3,
    custom = 4,
    overFullScreen = 5,
    overCurrentContext = 6,
    popover = 7,
};

enum class UIModalTransitionStyle : int {
    coverVertical = 0,
    flipHorizontal = 1,
    crossDissolve = 2,
    partialCurl = 3,
};

// UIEdgeInsets lives with the geometry types.
