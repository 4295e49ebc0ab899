#include "backend/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this the phone's layout is unreadable anyway; the window stops shrinking.
constexpr double kSmallestUnitsPerPoint = 0.1;
}  // namespace

WindowPlacement placeWindow(int widthPoints, int heightPoints, const ScreenRect& usable,
                            double preferred, const WindowDecoration& d) {
    WindowPlacement p;
    if (widthPoints <= 0 || heightPoints <= 0) return p;
    if (!(preferred > 0) || !std::isfinite(preferred)) preferred = 1;
    const int roomW = usable.w - d.left - d.right;
    const int roomH = usable.h - d.top - d.bottom;
    double f = preferred;
    if (usable.w > 0 && usable.h > 0) {
        f = std::min({preferred, double(roomW) / widthPoints, double(roomH) / heightPoints});
    }
    f = std::max(f, kSmallestUnitsPerPoint);
    p.unitsPerPoint = f;
    p.client.w = std::max(1, static_cast<int>(std::lround(widthPoints * f)));
    p.client.h = std::max(1, static_cast<int>(std::lround(heightPoints * f)));
    // Centred in the room the decoration leaves, but never left of or above it: what does
    // not fit hangs off the right and bottom, away from the title bar.
    p.client.x = usable.x + d.left + std::max(0, (roomW - p.client.w) / 2);
    p.client.y = usable.y + d.top + std::max(0, (roomH - p.client.h) / 2);
    return p;
}

double preferredUnitsPerPoint(double dotsPerInch) {
    // 96 is the desktop's reference density. Anything short of 1.75x is an ordinary display
    // (laptops at 120-140 dpi included); beyond 3x the reading is more likely wrong than real.
    if (!std::isfinite(dotsPerInch) || dotsPerInch <= 0) return 1;
    const double ratio = dotsPerInch / 96;
    if (ratio < 1.75) return 1;
    return std::min(3.0, std::round(ratio));
}
