/*
 * Answers what litehtml asks while it parses, lays out and paints a page: words are measured and
 * shaped with Pango, and text, backgrounds, borders and list markers are painted with Cairo. A
 * font is created first, and its handle then keys both the widths cached for layout and the shaped
 * words cached for drawing. Measuring uses the context given to the constructor, while shaping for
 * the screen uses the host's drawing context. Clips are only recorded when litehtml sets them, and
 * each painting method replays them between its own Cairo save and restore.
 */
#include "HtmlPageContainer.h"

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

// litehtml carries a pointer to this around as an opaque integer and passes it back with each
// word. It owns the description, and both are freed in delete_font. The ascent is the rounded one
// reported to litehtml, kept so that drawing puts the baseline where layout assumed it.
struct HtmlPageContainer::PageFont {
    PangoFontDescription* description = nullptr;
    unsigned decoration = litehtml::font_decoration_none;
    int ascent = 0;
};

namespace {

using PageFont = HtmlPageContainer::PageFont;

cairo_t* cairoOf(litehtml::uint_ptr hdc) {
    return reinterpret_cast<cairo_t*>(hdc);
}

PageFont* fontOf(litehtml::uint_ptr hFont) {
    return reinterpret_cast<PageFont*>(hFont);
}

void setColour(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Adds the outline to the current path; the caller fills or clips it. Each corner is a circular
// arc with the larger of its two radii, capped at half the width and half the height: a radius of
// 30 on a 40 by 20 box becomes 10, so that opposite arcs cannot overlap.
void roundedRect(cairo_t* cr, const litehtml::position& p, const litehtml::border_radiuses& r) {
    const double x = p.x, y = p.y, w = p.width, h = p.height;
    auto rad = [&](int a, int b) {
        return std::min<double>({double(std::max(a, b)), w / 2, h / 2});
    };
    const double tl = rad(r.top_left_x, r.top_left_y), tr = rad(r.top_right_x, r.top_right_y);
    const double br = rad(r.bottom_right_x, r.bottom_right_y),
                 bl = rad(r.bottom_left_x, r.bottom_left_y);
    if (tl <= 0 && tr <= 0 && br <= 0 && bl <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Starts a fresh sub-path, or Cairo would draw a line from the current point to the first arc.
    // The arcs then go clockwise from the top right corner, and Cairo joins them with the straight
    // edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws one side as a line through the given points, which have to lie on the middle of the
// border, as Cairo spreads the width evenly to both sides. Styles other than dashed and dotted
// come out solid.
void strokeSide(cairo_t* cr, const litehtml::border& side, double x0, double y0, double x1,
                double y1) {
    if (side.width <= 0 || side.style == litehtml::border_style_none ||
        side.style == litehtml::border_style_hidden) {
        return;
    }
    cairo_save(cr);
    setColour(cr, side.color);
    cairo_set_line_width(cr, side.width);
    if (side.style == litehtml::border_style_dashed) {
        // The pattern grows with the border: a width of 2 gives dashes of 6 with gaps of 4, and
        // dotted gives 2 and 2.
        double dash[] = {side.width * 3.0, side.width * 2.0};
        cairo_set_dash(cr, dash, 2, 0);
    } else if (side.style == litehtml::border_style_dotted) {
        double dot[] = {double(side.width), double(side.width)};
        cairo_set_dash(cr, dot, 2, 0);
    }
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

HtmlPageContainer::HtmlPageContainer(const HtmlEngine::Host& host, PangoContext* measuring)
    : host_(host) {
    // Takes a reference of its own either way, so the destructor can release the context without
    // knowing where it came from.
    measuring_ = PANGO_CONTEXT(g_object_ref(measuring ? measuring : host_.drawingContext()));
    // This one layout is reused for every measurement, with font and text set anew each time; two
    // threads must not measure through the same container at once.
    measure_ = pango_layout_new(measuring_);
}

HtmlPageContainer::~HtmlPageContainer() {
    if (measure_) g_object_unref(measure_);
    if (measuring_) g_object_unref(measuring_);
    for (auto& [key, layout] : shaped_) g_object_unref(layout);
}

litehtml::uint_ptr HtmlPageContainer::create_font(const litehtml::tchar_t* faceName, int size,
                                                  int weight, litehtml::font_style italic,
                                                  unsigned int decoration,
                                                  litehtml::font_metrics* fm) {
    // The page's style sheet can ask for any number, so size and weight are brought into a range
    // before they reach the host and Pango.
    size = std::clamp(size, 1, 400);
    weight = std::clamp(weight, 100, 900);
    auto* made = new PageFont;
    made->description = host_.describeFont(faceName ? faceName : "", size, weight);
    pango_font_description_set_weight(made->description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(made->description, italic == litehtml::fontStyleItalic
                                                            ? PANGO_STYLE_ITALIC
                                                            : PANGO_STYLE_NORMAL);
    made->decoration = decoration;

    PangoFontMetrics* metrics = pango_context_get_metrics(measuring_, made->description, nullptr);
    // Pango counts in units of 1/PANGO_SCALE pixel, and rounding up keeps glyphs inside the line:
    // with 1024 units to a pixel, 12800 units are 12.5 pixels and become 13.
    const int ascent =
        static_cast<int>(std::ceil(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
    const int descent =
        static_cast<int>(std::ceil(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
    pango_font_metrics_unref(metrics);
    made->ascent = ascent;
    if (fm) {
        fm->ascent = ascent;
        fm->descent = descent;
        fm->height = ascent + descent;
        pango_layout_set_font_description(measure_, made->description);
        pango_layout_set_text(measure_, "x", 1);
        PangoRectangle ink;
        pango_layout_get_pixel_extents(measure_, &ink, nullptr);
        // The height of a drawn x serves as the x-height; a font that leaves no ink for it gets
        // half the ascent.
        fm->x_height = ink.height > 0 ? ink.height : ascent / 2;
        // Spaces need drawing only when decorated, so that an underline runs on between the words.
        fm->draw_spaces = decoration != litehtml::font_decoration_none;
    }
    return reinterpret_cast<litehtml::uint_ptr>(made);
}

void HtmlPageContainer::delete_font(litehtml::uint_ptr hFont) {
    auto* font = fontOf(hFont);
    if (!font) return;
    // A later font may get the same address: forget every word shaped so far.
    for (auto& [key, layout] : shaped_) g_object_unref(layout);
    shaped_.clear();
    // The width keys hold the font's address too, so a stale entry would give a new font the old
    // one's widths.
    widths_.clear();
    pango_font_description_free(font->description);
    delete font;
}

int HtmlPageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    auto* font = fontOf(hFont);
    if (!font || !text) return 0;
    // The line break ends the handle's digits: without it, handle 12 with the text 3x and handle
    // 123 with the text x would share a key.
    std::string key = std::to_string(hFont) + '\n' + text;
    if (auto known = widths_.find(key); known != widths_.end()) return known->second;
    pango_layout_set_font_description(measure_, font->description);
    pango_layout_set_text(measure_, text, -1);
    PangoRectangle logical;
    pango_layout_get_extents(measure_, nullptr, &logical);
    // Layout works in whole pixels, so the width goes to the nearest one: 10.5 becomes 11, 10.4
    // becomes 10.
    const int width = static_cast<int>(std::lround(logical.width / double(PANGO_SCALE)));
    // A full cache is emptied as a whole; this costs only measuring again, as entries are plain
    // numbers.
    if (widths_.size() >= 65536) widths_.clear();
    widths_.emplace(std::move(key), width);
    return width;
}

void HtmlPageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                                  litehtml::uint_ptr hFont, litehtml::web_color color,
                                  const litehtml::position& pos) {
    auto* font = fontOf(hFont);
    cairo_t* cr = cairoOf(hdc);
    if (!font || !cr || !text) return;
    constexpr size_t kMostShaped = 8192;
    std::string key = std::to_string(hFont) + '\n' + text;
    auto found = shaped_.find(key);
    if (found == shaped_.end()) {
        // The map holds bare pointers, each with one reference, so the layouts must be released
        // before the map is cleared. This happens before the new word is added, so the one about
        // to be drawn is not among them.
        if (shaped_.size() >= kMostShaped) {
            for (auto& [k, l] : shaped_) g_object_unref(l);
            shaped_.clear();
        }
        found = shaped_.emplace(std::move(key), shape(*font, text)).first;
    }
    PangoLayout* layout = found->second;
    cairo_save(cr);
    applyClips(cr);
    setColour(cr, color);
    // litehtml puts the baseline at the box's top plus the font's ascent.
    const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    // Cairo is given the layout's top, not its baseline, hence the subtraction: with the box at y
    // 100, an ascent of 15 and a layout baseline of 14.5, the top goes to 100.5 and the baseline
    // lands on 115.
    cairo_move_to(cr, pos.x, pos.y + font->ascent - baseline);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

// Returns a layout whose one reference passes to the caller, which stores it in shaped_.
// Decorations are bits that can be combined, so each is tested by itself and added as an attribute
// over the whole text.
_PangoLayout* HtmlPageContainer::shape(const PageFont& font, const char* text) {
    PangoLayout* layout = pango_layout_new(host_.drawingContext());
    pango_layout_set_font_description(layout, font.description);
    pango_layout_set_text(layout, text, -1);
    if (font.decoration != litehtml::font_decoration_none) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.decoration & litehtml::font_decoration_underline) {
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (font.decoration & litehtml::font_decoration_linethrough) {
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        }
        if (font.decoration & litehtml::font_decoration_overline) {
            pango_attr_list_insert(attrs, pango_attr_overline_new(PANGO_OVERLINE_SINGLE));
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

int HtmlPageContainer::pt_to_px(int pt) const {
    // Multiplying first keeps the precision in whole numbers: 12pt gives 1152 / 72 = 16px and 10pt
    // gives 13px, while 96 / 72 alone would already be 1.
    return pt * 96 / 72;
}

int HtmlPageContainer::get_default_font_size() const {
    return 16;
}

const litehtml::tchar_t* HtmlPageContainer::get_default_font_name() const {
    return "sans-serif";
}

void HtmlPageContainer::draw_list_marker(litehtml::uint_ptr hdc,
                                         const litehtml::list_marker& marker) {
    cairo_t* cr = cairoOf(hdc);
    if (!cr) return;
    cairo_save(cr);
    applyClips(cr);
    setColour(cr, marker.color);
    const auto& p = marker.pos;
    switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            cairo_set_line_width(cr, 1);
            // The radius is half a pixel short so that the one pixel stroke stays inside the
            // marker's box: a width of 8 gives 3.5, and the outer edge is at 4.
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0,
                      2 * M_PI);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
            break;
        // Any other type that gets here is drawn as a filled disc.
        default:
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void HtmlPageContainer::load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) {}

// Pictures are never loaded, so they are reported as having no size.
void HtmlPageContainer::get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*,
                                       litehtml::size& sz) {
    sz.width = 0;
    sz.height = 0;
}

void HtmlPageContainer::draw_background(litehtml::uint_ptr hdc,
                                        const litehtml::background_paint& bg) {
    cairo_t* cr = cairoOf(hdc);
    if (!cr || bg.color.alpha == 0) return;
    cairo_save(cr);
    applyClips(cr);
    // The rounded border box becomes a clip and the clip box is then filled, so only the area
    // common to both, and to the replayed clips, is coloured.
    roundedRect(cr, bg.border_box, bg.border_radius);
    cairo_clip(cr);
    cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
    setColour(cr, bg.color);
    cairo_fill(cr);
    cairo_restore(cr);
}

void HtmlPageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                     const litehtml::position& draw_pos, bool) {
    cairo_t* cr = cairoOf(hdc);
    if (!cr || !borders.is_visible()) return;
    cairo_save(cr);
    applyClips(cr);
    const double x = draw_pos.x, y = draw_pos.y, r = draw_pos.right(), b = draw_pos.bottom();
    // Each side is stroked along its middle, inside the box.
    strokeSide(cr, borders.top, x, y + borders.top.width / 2.0, r, y + borders.top.width / 2.0);
    // The far sides subtract half their width: with the bottom edge at 50 and a width of 4, the
    // line runs at 48 and covers 46 to 50.
    strokeSide(cr, borders.bottom, x, b - borders.bottom.width / 2.0, r,
               b - borders.bottom.width / 2.0);
    strokeSide(cr, borders.left, x + borders.left.width / 2.0, y, x + borders.left.width / 2.0, b);
    strokeSide(cr, borders.right, r - borders.right.width / 2.0, y, r - borders.right.width / 2.0,
               b);
    cairo_restore(cr);
}

void HtmlPageContainer::set_caption(const litehtml::tchar_t* caption) {
    caption_ = caption ? caption : "";
}

void HtmlPageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    baseUrl_ = base_url ? base_url : "";
}

void HtmlPageContainer::link(const std::shared_ptr<litehtml::document>&,
                             const litehtml::element::ptr&) {}

// Reached from within HtmlEngineDocument::tap. The address goes on as litehtml gives it, without
// being resolved here, and is dropped when no handler is set.
void HtmlPageContainer::on_anchor_click(const litehtml::tchar_t* url,
                                        const litehtml::element::ptr&) {
    if (url && onLinkClicked) onLinkClicked(url);
}

void HtmlPageContainer::set_cursor(const litehtml::tchar_t*) {}

void HtmlPageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // GLib's case functions require valid UTF-8, so any other text is left as it was.
    if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return;
    // GLib returns a new string that has to be freed here; its length may differ from the
    // original, as the German sharp s becomes SS in upper case.
    auto replaceWith = [&](gchar* changed) {
        if (!changed) return;
        text = changed;
        g_free(changed);
    };
    switch (tt) {
        case litehtml::text_transform_uppercase:
            replaceWith(g_utf8_strup(text.data(), static_cast<gssize>(text.size())));
            break;
        case litehtml::text_transform_lowercase:
            replaceWith(g_utf8_strdown(text.data(), static_cast<gssize>(text.size())));
            break;
        case litehtml::text_transform_capitalize: {
            // litehtml hands words one at a time: only the first letter changes.
            const char* second = g_utf8_next_char(text.data());
            // Counted in bytes, since the first letter may take several: in élan it takes 2, and
            // the remaining lan is appended unchanged.
            auto firstLength = static_cast<gssize>(second - text.data());
            gchar* first = g_utf8_strup(text.data(), firstLength);
            if (first) {
                text = std::string(first) + text.substr(static_cast<size_t>(firstLength));
                g_free(first);
            }
            break;
        }
        default:
            break;
    }
}

void HtmlPageContainer::import_css(litehtml::tstring& text, const litehtml::tstring&,
                                   litehtml::tstring&) {
    // Emptying the text makes an imported style sheet count as one without rules; nothing is
    // fetched.
    text.clear();
}

// Only notes the clip on a stack. Setting it on Cairo here would not last, because each painting
// method restores the state it saved.
void HtmlPageContainer::set_clip(const litehtml::position& pos,
                                 const litehtml::border_radiuses& radius, bool, bool) {
    clips_.push_back({pos, radius});
}

void HtmlPageContainer::del_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

// Call this after cairo_save, as a Cairo clip can only shrink until the state is restored. Each
// clip intersects the ones before it, so nested boxes show just their common area, and cairo_clip
// leaves the path empty for what is drawn next.
void HtmlPageContainer::applyClips(cairo_t* cr) const {
    for (const auto& c : clips_) {
        roundedRect(cr, c.box, c.radius);
        cairo_clip(cr);
    }
}

void HtmlPageContainer::get_client_rect(litehtml::position& client) const {
    // Fractions are cut off: a viewport 390.5 wide is reported as 390.
    client = litehtml::position(0, 0, static_cast<int>(viewport_.width),
                                static_cast<int>(viewport_.height));
}

std::shared_ptr<litehtml::element> HtmlPageContainer::create_element(
    const litehtml::tchar_t*, const litehtml::string_map&,
    const std::shared_ptr<litehtml::document>&) {
    // Null leaves it to litehtml to make its own element for the tag.
    return nullptr;
}

// Media queries are judged by these values. Screen and window count as the same size, so at a
// viewport width of 390 neither min-width: 600px nor min-device-width: 600px matches.
void HtmlPageContainer::get_media_features(litehtml::media_features& media) const {
    litehtml::position client;
    get_client_rect(client);
    media.type = litehtml::media_type_screen;
    media.width = client.width;
    media.height = client.height;
    media.device_width = client.width;
    media.device_height = client.height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // The same 96 pixels to the inch that pt_to_px reckons with; change both together.
    media.resolution = 96;
}

void HtmlPageContainer::get_language(litehtml::tstring& language,
                                     litehtml::tstring& culture) const {
    language = "en";
    culture = "en-US";
}
