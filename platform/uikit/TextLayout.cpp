/*
 * Turns attributed text into one Pango layout, fits it to a box and paints it run by run through
 * Cairo. The constructor rewrites the text with symbol glyphs and converts the attribute ranges to
 * byte offsets in that new text. layOut() then sets the width and height limits and records how
 * many lines are shown and their size, which draw() relies on. Colours travel by index: the
 * constructor stores them in colors_ and hides the index in a foreground attribute, and draw()
 * reads it back for each run.
 */
#include "uikit/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "coregraphics/CGContext.h"
#include "uikit/FontLibrary.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"

namespace {

// Writes one code point as one to four bytes, six bits in each byte after the first. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at i (advancing i); malformed bytes become U+FFFD, so Pango always
// gets valid UTF-8.
char32_t decode(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: E2 shifted right by 4 is 14, so three bytes.
    // A stray continuation byte matches no case and gives 0. The next test also catches a sequence
    // cut off by the end of the string.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: E2 41 42 yields U+FFFD, then "A", then "B".
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    i += n;
    return c;
}

// Makes the colour Cairo's current source, either as plain RGBA or as a repeating image.
void setSource(cairo_t* cr, const UIColor& color) {
    auto cg = color.cgColor();
    if (!cg->isPattern()) {
        cairo_set_source_rgba(cr, cg->red(), cg->green(), cg->blue(), cg->alpha());
        return;
    }
    const auto& image = cg->patternImage();
    cairo_pattern_t* p = cairo_pattern_create_for_surface(image->cairoSurface());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix maps user space to the image, not the other way round, so scaling up makes
    // the tile smaller: at scale 2 an image 40 units wide repeats every 20 points.
    cairo_matrix_init_scale(&m, image->scale(), image->scale());
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this one can be dropped.
    cairo_pattern_destroy(p);
}

}  // namespace

PangoFontDescription* TextLayout::describe(const UIFont& font) {
    PangoFontDescription* d = pango_font_description_new();
    // The colour emoji come straight after the face, ahead of the system font's fallback, which
    // has black outlines for some emoji.
    pango_font_description_set_family(d, (font.layoutFamily() + ",Noto Color Emoji").c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(font.layoutWeight()));
    // The floor of 0.1 keeps the size above zero for a font of zero or negative size. An absolute
    // size is not rescaled by the font map's resolution.
    pango_font_description_set_absolute_size(d, std::max(0.1, font.pointSize()) * PANGO_SCALE);
    return d;
}

TextLayout::TextLayout(const NSAttributedString& text, const TextStyle& style) : style_(style) {
    auto& fonts = FontLibrary::shared();
    layout_ = pango_layout_new(fonts.context());
    // The defaults go into the layout's own copy of the style. Entry 0 of colors_ is therefore set
    // before any run adds a colour, and draw() can fall back on it.
    if (!style_.font) style_.font = UIFont::systemFont(17);
    if (!style_.color) style_.color = UIColor::black();
    colors_.push_back(style_.color);

    // The text Pango sees, and where each source byte lands in it.
    const std::string& src = text.string();
    std::string out;
    // One entry for each source byte and one for the end. If a three-byte symbol between "a" and
    // "b" is replaced by a four-byte glyph, the map reads 0, 1, 1, 1, 5, 6.
    std::vector<size_t> map(src.size() + 1, 0);
    std::vector<std::pair<size_t, size_t>> symbolSpans;
    for (size_t i = 0; i < src.size();) {
        size_t start = i;
        char32_t c = decode(src, i);
        // Every byte of a character maps to where its replacement starts, so a range can't begin
        // inside one.
        for (size_t k = start; k < i; ++k) map[k] = out.size();
        size_t at = out.size();
        if (auto glyph = fonts.symbolGlyph(c)) {
            appendUtf8(out, *glyph);
            symbolSpans.push_back({at, out.size()});
        } else {
            appendUtf8(out, c);
        }
    }
    map[src.size()] = out.size();
    pango_layout_set_text(layout_, out.c_str(), static_cast<int>(out.size()));

    PangoFontDescription* base = describe(*style_.font);
    pango_layout_set_font_description(layout_, base);
    pango_font_description_free(base);

    PangoAttrList* attrs = pango_attr_list_new();
    std::shared_ptr<NSParagraphStyle> paragraph;
    for (const auto& run : text.runs()) {
        // Run ranges count UTF-16 units. They are turned into source bytes first and then, through
        // the map, into bytes of the text Pango holds.
        auto b0 = static_cast<guint>(map[text.utf8Offset(run.rangeUtf16.location)]);
        size_t endByte = run.rangeUtf16.end() >= text.length()
                             ? src.size()
                             : text.utf8Offset(run.rangeUtf16.end());
        auto b1 = static_cast<guint>(map[endByte]);
        // Empty runs get no attributes.
        if (b1 <= b0) continue;
        // The list takes ownership of each attribute inserted, so none is freed here; the range
        // has to be set before the insertion.
        auto add = [&](PangoAttribute* a) {
            a->start_index = b0;
            a->end_index = b1;
            pango_attr_list_insert(attrs, a);
        };
        for (const auto& [key, value] : run.attributes) {
            if (key == NSAttributedString::Key::font) {
                if (auto f = value.as<UIFont>()) {
                    PangoFontDescription* d = describe(*f);
                    add(pango_attr_font_desc_new(d));
                    // The attribute made from the description holds a copy, so the description is
                    // freed at once.
                    pango_font_description_free(d);
                }
            } else if (key == NSAttributedString::Key::foregroundColor) {
                if (auto c = value.as<UIColor>()) {
                    // The colour's index rides on a foreground attribute, so Pango splits the
                    // runs where colours change and drawing can find each run's colour.
                    colors_.push_back(c);
                    add(pango_attr_foreground_new(static_cast<guint16>(colors_.size() - 1), 0, 0));
                }
            } else if (key == NSAttributedString::Key::strikethroughStyle) {
                if (value.asInteger().value_or(0) != 0) add(pango_attr_strikethrough_new(TRUE));
            } else if (key == NSAttributedString::Key::paragraphStyle) {
                // Alignment and spacing apply to the whole layout, so only a run at the very start
                // of the text can supply the paragraph style.
                if (!paragraph && run.rangeUtf16.location == 0)
                    paragraph = value.as<NSParagraphStyle>();
            }
        }
    }
    // These go in after the runs' fonts, so over a symbol's bytes the symbol family wins while
    // size and weight still come from the run.
    if (!fonts.symbolFamily().empty()) {
        for (auto [s, e] : symbolSpans) {
            PangoAttribute* a = pango_attr_family_new(fonts.symbolFamily().c_str());
            a->start_index = static_cast<guint>(s);
            a->end_index = static_cast<guint>(e);
            pango_attr_list_insert(attrs, a);
        }
    }
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);

    NSTextAlignment alignment = paragraph ? paragraph->alignment() : style_.alignment;
    // A natural paragraph alignment gives way to the style's: natural text in a centred style is
    // centred. If both are natural, the lines go to the left.
    if (paragraph && paragraph->alignment() == NSTextAlignment::natural)
        alignment = style_.alignment;
    pango_layout_set_alignment(layout_, alignment == NSTextAlignment::center  ? PANGO_ALIGN_CENTER
                                        : alignment == NSTextAlignment::right ? PANGO_ALIGN_RIGHT
                                                                              : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout_, alignment == NSTextAlignment::justified);
    if (paragraph && paragraph->lineSpacing() > 0)
        pango_layout_set_spacing(
            layout_, static_cast<int>(std::lround(paragraph->lineSpacing() * PANGO_SCALE)));

    // A negative line count is treated as 0, which means no limit.
    maxLines_ = std::max(0, style_.numberOfLines);
    switch (style_.lineBreakMode) {
        case NSLineBreakMode::byCharWrapping:
            pango_layout_set_wrap(layout_, PANGO_WRAP_CHAR);
            break;
        default:
            pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
            break;
    }
    // layOut() reads this mode back to tell whether the text truncates; the clipping and wrapping
    // modes leave it at none.
    pango_layout_set_ellipsize(
        layout_, style_.lineBreakMode == NSLineBreakMode::byTruncatingTail   ? PANGO_ELLIPSIZE_END
                 : style_.lineBreakMode == NSLineBreakMode::byTruncatingHead ? PANGO_ELLIPSIZE_START
                 : style_.lineBreakMode == NSLineBreakMode::byTruncatingMiddle
                     ? PANGO_ELLIPSIZE_MIDDLE
                     : PANGO_ELLIPSIZE_NONE);
}

TextLayout::~TextLayout() {
    if (layout_) g_object_unref(layout_);
}

std::string TextLayout::layoutText() const {
    return pango_layout_get_text(layout_);
}

void TextLayout::layOut(CGFloat width, CGFloat height) {
    // Every width or height of 0 or less becomes -1, so different ways of saying "no limit"
    // compare equal. The fields start at -2, which no box can match, so the first call always does
    // the work.
    width = width > 0 ? width : -1;
    height = height > 0 ? height : -1;
    if (width == boxWidth_ && height == boxHeight_) return;
    boxWidth_ = width;
    boxHeight_ = height;
    bool truncates = pango_layout_get_ellipsize(layout_) != PANGO_ELLIPSIZE_NONE;
    // One line never wraps: it is cut with an ellipsis (or clipped) at the width, and only the
    // first line of the text is shown.
    bool singleLine = maxLines_ == 1;
    // A single line that doesn't truncate gets no width, as Pango would wrap it there. The caller
    // then has to align it, which this flag tells.
    alignsWithinWidth_ = width > 0 && (!singleLine || truncates);
    pango_layout_set_width(layout_,
                           alignsWithinWidth_ ? static_cast<int>(width * PANGO_SCALE) : -1);
    // With height -1 Pango ellipsizes each paragraph to one line, which suits a single line. Text
    // that doesn't truncate keeps all its lines here, and shownLines_ drops those past the limit.
    if (singleLine || !truncates) {
        pango_layout_set_height(layout_, -1);
    } else {
        // Pango ellipsizes every paragraph to one line unless given a height: give it all the
        // room first, then the height of the lines that may be shown, so the last of them ends
        // in the ellipsis.
        pango_layout_set_height(layout_, G_MAXINT / 2);
        // Stays -1 while neither the line count nor the box sets a limit; the huge height above
        // then remains and all lines are kept.
        int limit = -1;
        // Walks to the bottom of the last line allowed. With five lines of 20 points and a limit
        // of two, y1 ends at 40 points, or 40960 Pango units.
        if (maxLines_ > 0 && pango_layout_get_line_count(layout_) > maxLines_) {
            PangoLayoutIter* it = pango_layout_get_iter(layout_);
            int y0 = 0, y1 = 0;
            for (int i = 0; i < maxLines_; ++i) {
                pango_layout_iter_get_line_yrange(it, &y0, &y1);
                if (!pango_layout_iter_next_line(it)) break;
            }
            pango_layout_iter_free(it);
            limit = y1;
        }
        if (height > 0) {
            int box = static_cast<int>(height * PANGO_SCALE);
            // The tighter limit wins: two lines reaching 40 points in a box 30 points high give
            // 30.
            limit = limit < 0 ? box : std::min(limit, box);
        }
        if (limit > 0) pango_layout_set_height(layout_, limit);
    }

    int lines = pango_layout_get_line_count(layout_);
    shownLines_ = maxLines_ > 0 ? std::min(lines, maxLines_) : lines;
    // Pango counts one line even for empty text; setting 0 here makes the size zero and lets
    // draw() return early.
    if (pango_layout_get_character_count(layout_) == 0) shownLines_ = 0;
    int w = 0, bottom = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    // The width is that of the widest line shown and the height is the bottom of the last one, so
    // lines past the limit add nothing.
    for (int i = 0; i < shownLines_; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        int y0, y1;
        pango_layout_iter_get_line_yrange(it, &y0, &y1);
        w = std::max(w, logical.width);
        bottom = y1;
        if (!pango_layout_iter_next_line(it)) break;
    }
    pango_layout_iter_free(it);
    size_ = {w / double(PANGO_SCALE), bottom / double(PANGO_SCALE)};
}

// Needs an earlier layOut(): shownLines_ starts at 0, so until then nothing is drawn.
void TextLayout::draw(CGContext& context, CGPoint origin) const {
    cairo_t* cr = context.cairo();
    if (!cr || shownLines_ == 0) return;
    // Runs are drawn one by one so each can have its own colour, solid or pattern.
    cairo_save(cr);
    const char* text = pango_layout_get_text(layout_);
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    int line = 0;
    do {
        if (line >= shownLines_) break;
        double baseline = origin.y + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        // Pango's run iterator yields a null run at the end of each line, and that is what
        // advances the line count.
        if (!run) {
            // End of a line: move on.
            if (!pango_layout_iter_next_run(it)) break;
            ++line;
            continue;
        }
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(it, nullptr, &logical);
        double x = origin.x + logical.x / double(PANGO_SCALE);
        // A run without a foreground attribute keeps index 0, the default colour.
        size_t colorIndex = 0;
        bool strike = false;
        for (GSList* l = run->item->analysis.extra_attrs; l; l = l->next) {
            auto* a = static_cast<PangoAttribute*>(l->data);
            // The red channel holds an index into colors_, put there by the constructor, not an
            // amount of red.
            if (a->klass->type == PANGO_ATTR_FOREGROUND)
                colorIndex = reinterpret_cast<PangoAttrColor*>(a)->color.red;
            else if (a->klass->type == PANGO_ATTR_STRIKETHROUGH)
                strike = reinterpret_cast<PangoAttrInt*>(a)->value != 0;
        }
        const auto& color = colors_[colorIndex < colors_.size() ? colorIndex : 0];
        setSource(cr, *color);
        cairo_move_to(cr, x, baseline);
        pango_cairo_show_glyph_item(cr, text, run);
        if (strike) {
            PangoFontMetrics* m = pango_font_get_metrics(run->item->analysis.font, nullptr);
            double pos = pango_font_metrics_get_strikethrough_position(m) / double(PANGO_SCALE);
            // At least half a point thick, so the strike stays visible at small font sizes. It is
            // filled from the source set for the run and so matches its text.
            double thick = std::max(
                0.5, pango_font_metrics_get_strikethrough_thickness(m) / double(PANGO_SCALE));
            pango_font_metrics_unref(m);
            cairo_rectangle(cr, x, baseline - pos - thick / 2, logical.width / double(PANGO_SCALE),
                            thick);
            cairo_fill(cr);
        }
        if (!pango_layout_iter_next_run(it)) break;
    } while (true);
    pango_layout_iter_free(it);
    cairo_restore(cr);
}
