/*
 * Reduces HTML to plain paragraphs and shows them through Pango. The constructor runs textOf once
 * and keeps the text and title; layOut measures that text on the measuring context, and draw
 * builds a second layout on the shared font context. width_ links the two: draw compares it with
 * the width of its cached layout, so layOut has to come first, and a new width takes effect at the
 * next draw.
 */
#include "webkit/PlainTextDocument.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "uikit/FontLibrary.h"
#include "uikit/TextLayout.h"
#include "uikit/UIFont.h"

namespace {

// The page's margin and type, as the web view's own style sheet has them.
constexpr int kMargin = 16;
constexpr double kFontSize = 16;

// std::tolower is undefined for a negative char, which a byte of non-ASCII text can be, hence the
// cast.
std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isBlock(const std::string& name) {
    static const char* const blocks[] = {
        "address", "article", "aside", "blockquote", "body",   "caption", "dd",   "details",
        "div",     "dl",      "dt",    "figure",     "footer", "h1",      "h2",   "h3",
        "h4",      "h5",      "h6",    "header",     "hr",     "li",      "main", "nav",
        "ol",      "p",       "pre",   "section",    "table",  "tr",      "ul"};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [&](const char* b) { return name == b; });
}

// The character a reference stands for, or the reference itself when it is not one we know.
std::string decodeReference(const std::string& html, size_t& i) {
    const size_t semi = html.find(';', i);
    // At most 9 characters may stand between the & and its semicolon, so a bare & does not swallow
    // text up to a distant one. Then only the & is given back and i moves by one.
    if (semi == std::string::npos || semi - i > 10) return std::string(1, html[i++]);
    const std::string name = html.substr(i + 1, semi - i - 1);
    std::string out;
    if (name == "amp")
        out = "&";
    else if (name == "lt")
        out = "<";
    else if (name == "gt")
        out = ">";
    else if (name == "quot")
        out = "\"";
    else if (name == "apos")
        out = "'";
    else if (name == "nbsp")
        out = " ";
    else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        char32_t code = 0;
        bool valid = !digits.empty();
        // Digits build the code from the left: "&#65;" gives 6, then 6 * 10 + 5 = 65, the letter
        // A. Once valid is false it stays so, even if a long number wraps round to a small code.
        for (char c : digits) {
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
            if (d < 0 || code > 0x10FFFF) valid = false;
            if (d >= 0) code = code * (hex ? 16 : 10) + static_cast<char32_t>(d);
        }
        // Zero and the surrogates 0xD800 to 0xDFFF are refused, and such a reference stays in the
        // text as written.
        if (valid && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            char buffer[8];
            const int n = g_unichar_to_utf8(static_cast<gunichar>(code), buffer);
            out.assign(buffer, static_cast<size_t>(n));
        }
    }
    if (out.empty()) return std::string(1, html[i++]);
    i = semi + 1;
    return out;
}

}  // namespace

std::string PlainTextDocument::textOf(const std::string& html, std::string* title) {
    std::vector<std::string> paragraphs(1);
    std::string titleText;
    bool inTitle = false;
    // A run of blanks becomes one space, and none is kept at the start or after a line break: "a
    // \n  b" gives "a b". The test looks at the text gathered so far, so it also holds across
    // tags, whose pieces come in separate calls.
    auto addText = [&](const std::string& text) {
        std::string& into = inTitle ? titleText : paragraphs.back();
        for (char c : text) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!into.empty() && into.back() != ' ' && into.back() != '\n') into += ' ';
            } else {
                into += c;
            }
        }
    };
    // Opens a new paragraph only when the last one holds text, so "<div><p>a</p></div>" makes one
    // paragraph. Only the last entry can be empty.
    auto endParagraph = [&] {
        std::string& last = paragraphs.back();
        while (!last.empty() && (last.back() == ' ' || last.back() == '\n')) last.pop_back();
        if (!last.empty()) paragraphs.emplace_back();
    };
    const size_t n = html.size();
    size_t i = 0;
    while (i < n) {
        if (html[i] == '&') {
            addText(decodeReference(html, i));
            continue;
        }
        if (html[i] != '<') {
            const size_t next = html.find_first_of("<&", i);
            addText(html.substr(i, next == std::string::npos ? std::string::npos : next - i));
            i = next == std::string::npos ? n : next;
            continue;
        }
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        const bool closing = i + 1 < n && html[i + 1] == '/';
        size_t s = i + (closing ? 2 : 1), e = s;
        while (e < n && (std::isalnum(static_cast<unsigned char>(html[e])) || html[e] == '-')) ++e;
        if (e == s) {  // not a tag: a "<" of the text
            addText("<");
            ++i;
            continue;
        }
        const std::string name = lowered(html.substr(s, e - s));
        const size_t gt = html.find('>', e);
        i = gt == std::string::npos ? n : gt + 1;
        if (name == "br") {
            std::string& line = paragraphs.back();
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!inTitle && !line.empty()) line += '\n';
        } else if (!closing && (name == "script" || name == "style")) {
            // Their content is code, never shown.
            const std::string end = "</" + name;
            // Stops at the end tag, not after it; the main loop then reads that tag, which changes
            // nothing. Without an end tag the rest of the page is skipped.
            size_t at = i;
            while ((at = html.find("</", at)) != std::string::npos &&
                   lowered(html.substr(at, end.size())) != end)
                at += 2;
            i = at == std::string::npos ? n : at;
        } else if (name == "title") {
            endParagraph();
            inTitle = !closing;
        } else if (isBlock(name)) {
            endParagraph();
        }
    }
    endParagraph();
    // The last entry is empty by now, so a page without text ends with no paragraphs and an empty
    // result.
    if (paragraphs.back().empty()) paragraphs.pop_back();
    std::string out;
    for (const auto& p : paragraphs) out += (out.empty() ? "" : "\n\n") + p;
    while (!titleText.empty() && titleText.back() == ' ') titleText.pop_back();
    if (title) *title = titleText;
    return out;
}

PlainTextDocument::PlainTextDocument(const std::string& html, bool dark, _PangoContext* measuring)
    : dark_(dark) {
    std::string text = textOf(html, &title_);
    // Pango takes only UTF-8: what is not is shown as replacement characters.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    text_ = valid;
    g_free(valid);
    // The document takes its own reference in both cases and the destructor drops it, so a caller
    // may release its context once the document is made.
    measuring_ =
        PANGO_CONTEXT(g_object_ref(measuring ? measuring : FontLibrary::shared().context()));
}

PlainTextDocument::~PlainTextDocument() {
    if (drawn_) g_object_unref(drawn_);
    g_object_unref(measuring_);
}

// The caller owns the layout. Pango copies the font description, so it is freed here.
PangoLayout* PlainTextDocument::makeLayout(PangoContext* context) const {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = TextLayout::describe(*UIFont::systemFont(kFontSize));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Pango reads a negative width as no wrapping, so a view narrower than both margins still gets
    // 1. A width of 320 wraps at 320 - 32 = 288.
    pango_layout_set_width(layout, std::max(1, width_ - 2 * kMargin) * PANGO_SCALE);
    pango_layout_set_text(layout, text_.data(), static_cast<int>(text_.size()));
    return layout;
}

void PlainTextDocument::layOut(int width, CGSize) {
    width_ = width;
    PangoLayout* layout = makeLayout(measuring_);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // A logical height of 300.4 points gives 301 + 32 = 333; empty text takes no height, not even
    // its margins.
    height_ = text_.empty() ? 0 : std::ceil(logical.height / double(PANGO_SCALE)) + 2 * kMargin;
}

void PlainTextDocument::draw(_cairo* cr, const CGRect&) {
    if (text_.empty()) return;
    // The layout is kept from draw to draw and replaced only when layOut has set another width.
    if (!drawn_ || drawnWidth_ != width_) {
        if (drawn_) g_object_unref(drawn_);
        drawn_ = makeLayout(FontLibrary::shared().context());
        drawnWidth_ = width_;
    }
    cairo_save(cr);
    if (dark_) {
        cairo_set_source_rgb(cr, 0xf2 / 255.0, 0xf2 / 255.0, 0xf7 / 255.0);
    } else {
        cairo_set_source_rgb(cr, 0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0);
    }
    cairo_move_to(cr, kMargin, kMargin);
    pango_cairo_show_layout(cr, drawn_);
    cairo_restore(cr);
}
