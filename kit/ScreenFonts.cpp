/*
 * Derives a font's size from the screen-height flags and fetches the font again by name.
 */
#include "kit/ScreenFonts.h"

#include "uikit/UIFont.h"

CGFloat adjustedPointSize(CGFloat pointSize, const ScreenHeightFlags& screen) {
    // The first set flag wins: 17 points become 14 here. Adjusting an already adjusted font shifts
    // it again, to 11.
    if (screen.isScreenHeight568) return pointSize - 3;
    if (screen.isScreenHeight736) return pointSize + 2;
    if (screen.isScreenHeight896) return pointSize + 2;
    return pointSize;
}

std::shared_ptr<UIFont> adjustedFontForScreen(const UIFont& font, const ScreenHeightFlags& screen) {
    return UIFont::named(font.fontName(), adjustedPointSize(font.pointSize(), screen));
}

std::shared_ptr<UIFont> adjustedFontForScreen(const UIFont& font) {
    ScreenHeightFlags screen;
    screen.isScreenHeight568 = isScreenHeight568();
    screen.isScreenHeight736 = isScreenHeight736();
    screen.isScreenHeight896 = isScreenHeight896();
    return adjustedFontForScreen(font, screen);
}
