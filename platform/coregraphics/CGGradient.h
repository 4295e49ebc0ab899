#pragma once
// A colour ramp: colours at locations 0...1. Without locations the colours are spread evenly,
// the first at 0 and the last at 1.

#include <memory>
#include <optional>
#include <vector>

#include "coregraphics/CGColor.h"

struct CGGradientStop {
    CGFloat location;
    CGColorRef color;
};

class CGGradient {
public:
    explicit CGGradient(std::vector<CGGradientStop> stops) : stops_(std::move(stops)) {}
    const std::vector<CGGradientStop>& stops() const { return stops_; }

private:
    std::vector<CGGradientStop> stops_;
};
using CGGradientRef = std::shared_ptr<const CGGradient>;

// Null when there are no colours, a colour is a pattern or missing, or the number of locations
// does not match the number of colours.
CGGradientRef CGGradientCreateWithColors(
    const CGColorSpaceRef& space, const std::vector<CGColorRef>& colors,
    const std::optional<std::vector<CGFloat>>& locations = std::nullopt);

enum CGGradientDrawingOptions : unsigned {
    kCGGradientDrawsBeforeStartLocation = 1,
    kCGGradientDrawsAfterEndLocation = 2,
};
