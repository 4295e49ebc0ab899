/*
 * Finds the caret by building a throwaway Pango layout with the font description TextLayout uses,
 * asking it for the cursor position after the last byte, and turning Pango units into points.
 * Nothing is kept between calls.
 */
#include "uikit/TextCaret.h"

#include <pango/pangocairo.h>

#include "uikit/FontLibrary.h"
#include "uikit/TextLayout.h"
#include "uikit/UIFont.h"

CGRect caretRectAtEnd(const std::string& text, const UIFont& font, CGFloat wrapWidth,
                      NSTextAlignment alignment) {
    PangoLayout* layout = pango_layout_new(FontLibrary::shared().context());
    PangoFontDescription* d = TextLayout::describe(font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    if (wrapWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, alignment == NSTextAlignment::center ? PANGO_ALIGN_CENTER
                                           : alignment == NSTextAlignment::right
                                               ? PANGO_ALIGN_RIGHT
                                               : PANGO_ALIGN_LEFT);
    }
    PangoRectangle strong;
    // The index counts bytes, not characters, so the string's size is the position after its last
    // character.
    pango_layout_get_cursor_pos(layout, static_cast<int>(text.size()), &strong, nullptr);
    g_object_unref(layout);
    // A cursor without height falls back to the font's line height, so the caret still shows.
    CGFloat height =
        strong.height > 0 ? static_cast<CGFloat>(strong.height) / PANGO_SCALE : font.lineHeight();
    return {static_cast<CGFloat>(strong.x) / PANGO_SCALE,
            static_cast<CGFloat>(strong.y) / PANGO_SCALE, 2, height};
}
