#pragma once
// The one font rule of the shared controls: fonts shrink by 3 points on the smallest phones
// (568 points tall) and grow by 2 on the large ones (736 or 896 points tall); on every other
// height they keep their size. The font is looked up afresh by its name either way.

#include <memory>

#include "coregraphics/CGGeometry.h"
#include "kit/DeviceValues.h"

class UIFont;

// The font of the same name at the size for this screen, or none when no font has that name.
std::shared_ptr<UIFont> adjustedFontForScreen(const UIFont& font);
// The same rule for any screen.
std::shared_ptr<UIFont> adjustedFontForScreen(const UIFont& font, const ScreenHeightFlags& screen);
CGFloat adjustedPointSize(CGFloat pointSize, const ScreenHeightFlags& screen);
