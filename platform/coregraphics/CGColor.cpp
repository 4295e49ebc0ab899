/*
 * Builds immutable colours behind shared pointers, compares them, and hands out one process-wide
 * device RGB space.
 */
#include "coregraphics/CGColor.h"

#include <algorithm>

CGColorRef CGColor::create(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    auto clamp = [](CGFloat v) { return std::clamp(v, 0.0, 1.0); };
    return std::make_shared<CGColor>(
        std::array<CGFloat, 4>{clamp(red), clamp(green), clamp(blue), clamp(alpha)}, nullptr);
}

CGColorRef CGColor::createPattern(CGImageRef image) {
    if (!image) return nullptr;
    return std::make_shared<CGColor>(std::array<CGFloat, 4>{0, 0, 0, 1}, std::move(image));
}

bool CGColor::equals(const CGColor& other) const {
    // Patterns match by image pointer, not by pixels. A plain colour holds a null pattern, so it
    // never equals a pattern.
    if (isPattern() || other.isPattern()) return pattern_ == other.pattern_;
    return c_ == other.c_;
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() {
    static const auto space = std::make_shared<const CGColorSpace>();
    return space;
}
