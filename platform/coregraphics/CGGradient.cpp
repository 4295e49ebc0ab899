/*
 * Pairs colours with given or evenly spread locations as the stops of an immutable gradient,
 * refusing the whole list if one entry is unusable.
 */
#include "coregraphics/CGGradient.h"

CGGradientRef CGGradientCreateWithColors(const CGColorSpaceRef& space,
                                         const std::vector<CGColorRef>& colors,
                                         const std::optional<std::vector<CGFloat>>& locations) {
    if (!space || colors.empty()) return nullptr;
    if (locations && locations->size() != colors.size()) return nullptr;
    std::vector<CGGradientStop> stops;
    for (size_t i = 0; i < colors.size(); ++i) {
        if (!colors[i] || colors[i]->isPattern()) return nullptr;
        // Three colours land at 0, 0.5 and 1. A single colour takes 0, which avoids dividing by
        // zero.
        CGFloat at = locations
                         ? (*locations)[i]
                         : (colors.size() == 1 ? 0.0 : CGFloat(i) / CGFloat(colors.size() - 1));
        stops.push_back({at, colors[i]});
    }
    return std::make_shared<const CGGradient>(std::move(stops));
}
