/*
 * Formats a number of seconds as a clock text for the round screens.
 */
#include "game/TimeFormat.h"

#include <cstdio>

std::string minutesSecondsText(int64_t seconds) {
    // The remainder by 3600 drops whole hours first: 3725 leaves 125, so the text is "02:05".
    const long long minutes = (seconds % 3600) / 60;
    const long long rest = seconds % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, rest);
    return text;
}
