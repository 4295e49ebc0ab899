#pragma once
// Attributed text laid out by Pango, for the views that show text (not for game code). Runs
// become one Pango layout: fonts, colours (solid or pattern), strikethrough, and the first
// paragraph style's line spacing and alignment. Private-use symbols are drawn with the glyphs
// the bundle's symbol table gives them; the text itself is not changed.
//
// A layout is made once per text and style and laid out again for each box, which is cheap.

#include <memory>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "uikit/NSAttributedString.h"
#include "uikit/NSParagraphStyle.h"

class CGContext;
class UIColor;
class UIFont;
struct _PangoLayout;
struct _PangoFontDescription;

struct TextStyle {
    std::shared_ptr<UIFont> font;    // where a run has none
    std::shared_ptr<UIColor> color;  // where a run has none
    NSTextAlignment alignment = NSTextAlignment::natural;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byTruncatingTail;
    int numberOfLines = 1;  // 0: as many as fit
};

class TextLayout {
public:
    TextLayout(const NSAttributedString& text, const TextStyle& style);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays the text out for a box; a width or height of 0 or less means no limit. Nothing is
    // done when the box is the one of the previous call.
    void layOut(CGFloat width, CGFloat height);
    // The size of the lines shown (logical extents), in points, not rounded.
    CGSize size() const { return size_; }
    int lineCount() const { return shownLines_; }
    // Whether Pango places the lines within the box's width (wrapping or truncating text); when
    // not, the caller aligns the block itself.
    bool alignsWithinWidth() const { return alignsWithinWidth_; }
    // Draws the block with its top-left corner at origin, in the context's user space; pattern
    // colours tile from the user space's origin.
    void draw(CGContext& context, CGPoint origin) const;
    // The text handed to Pango (symbols replaced), for tests.
    std::string layoutText() const;

    // A Pango description of the font; the caller frees it.
    static _PangoFontDescription* describe(const UIFont& font);

private:
    _PangoLayout* layout_ = nullptr;
    std::vector<std::shared_ptr<UIColor>> colors_;  // [0] is the default
    TextStyle style_;
    int maxLines_ = 0;
    CGFloat boxWidth_ = -2, boxHeight_ = -2;
    CGSize size_;
    int shownLines_ = 0;
    bool alignsWithinWidth_ = false;
};
