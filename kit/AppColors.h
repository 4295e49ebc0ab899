#pragma once
// The game's fixed palette and the one shared gradient colour: magenta at the top, blue at the
// bottom, as a pattern colour made for the size of the element it paints. Titles, main buttons,
// switches and every screen's background use it.

#include <memory>

#include "coregraphics/CGGeometry.h"

class UIColor;

// Made once on first use; never change. Interface files know them by these names
// ("textColor": "appTitleGrey"): they are registered as colour names at start.
const std::shared_ptr<UIColor>& appTeal();             // 36, 123, 160
const std::shared_ptr<UIColor>& appBackgroundLight();  // 251, 247, 242
const std::shared_ptr<UIColor>& appTitleGrey();        // 88, 99, 104
const std::shared_ptr<UIColor>& gradientBlue();        // 32, 29, 219
const std::shared_ptr<UIColor>& gradientMagenta();     // 162, 12, 121

// A pattern colour whose image is the vertical gradient drawn at exactly this size (in points,
// at the window's drawing scale, and drawn again for any other pixel size it is shown at);
// none for a size without area. Nothing is cached: every call draws a new image. A context
// current at the call is not touched.
std::shared_ptr<UIColor> gradientPatternColor(CGSize size);
