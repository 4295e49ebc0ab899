#pragma once
// The events a control reports to its targets, with the platform's raw values: interface files
// and the game compare and combine them as bit sets.

#include <cstdint>
#include <optional>
#include <string>

enum class UIControlEvents : uint32_t {
    touchDown = 1u << 0,
    touchDownRepeat = 1u << 1,
    touchDragInside = 1u << 2,
    touchDragOutside = 1u << 3,
    touchDragEnter = 1u << 4,
    touchDragExit = 1u << 5,
    touchUpInside = 1u << 6,
    touchUpOutside = 1u << 7,
    touchCancel = 1u << 8,
    valueChanged = 1u << 12,
    primaryActionTriggered = 1u << 13,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
    allTouchEvents = 0x00000FFFu,
    allEditingEvents = 0x000F0000u,
    allEvents = 0xFFFFFFFFu,
};

constexpr UIControlEvents operator|(UIControlEvents a, UIControlEvents b) {
    return static_cast<UIControlEvents>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr UIControlEvents operator&(UIControlEvents a, UIControlEvents b) {
    return static_cast<UIControlEvents>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// Whether the two sets share an event.
constexpr bool intersects(UIControlEvents a, UIControlEvents b) {
    return (static_cast<uint32_t>(a) & static_cast<uint32_t>(b)) != 0;
}

// By the names interface files use ("touchUpInside", "valueChanged", ...); none for others.
std::optional<UIControlEvents> controlEventsFromName(const std::string& name);
