/*
 * Builds font objects from names through the font library and measures them with Pango on demand.
 * The factories all lead to named or to the generic fallback in systemFont, and each call makes a
 * new object.
 */
#include "uikit/UIFont.h"

#include <pango/pangocairo.h>

#include "uikit/FontLibrary.h"
#include "uikit/TextLayout.h"

VM_REGISTER_CLASS(UIFont, NSObject) {}

std::shared_ptr<UIFont> UIFont::named(const std::string& name, CGFloat size) {
    int weight = 400;
    const FontFace* face = FontLibrary::shared().find(name, &weight);
    if (!face) return nullptr;
    auto font = std::make_shared<UIFont>();
    font->name_ = name;
    font->family_ = face->family;
    font->layoutFamily_ = face->family;
    // The layout weight is that of the face found, while weight_ is what find reported for the
    // name, or 400 if it left the variable alone.
    font->layoutWeight_ = face->weight;
    font->weight_ = weight;
    font->size_ = size;
    return font;
}

std::shared_ptr<UIFont> UIFont::systemFont(CGFloat ofSize) {
    if (auto font = named(".SystemFont-Regular", ofSize)) return font;
    // The fallback sets no layout fields: their defaults, "sans" and 400, already describe the
    // generic face.
    auto font = std::make_shared<UIFont>();
    font->name_ = ".SystemFont-Regular";
    font->family_ = "sans";
    font->size_ = ofSize;
    return font;
}

std::shared_ptr<UIFont> UIFont::boldSystemFont(CGFloat ofSize) {
    if (auto font = named(".SystemFont-Bold", ofSize)) return font;
    auto font = systemFont(ofSize);
    font->name_ = ".SystemFont-Bold";
    // Changing the object is fine because systemFont has just made it. If only the regular face
    // exists, its family is asked for at 700.
    font->weight_ = font->layoutWeight_ = 700;
    return font;
}

std::shared_ptr<UIFont> UIFont::fromAny(const Any& value) {
    if (auto font = value.as<UIFont>()) return font;
    if (!value.isMap()) return nullptr;
    Any nameValue = value["name"];
    const std::string* name = nameValue.asText();
    CGFloat size = value["size"].asReal().value_or(17);
    if (!name) return nullptr;
    if (*name == "system") return systemFont(size);
    if (*name == "boldSystem") return boldSystemFont(size);
    return named(*name, size);
}

std::shared_ptr<UIFont> UIFont::withSize(CGFloat size) const {
    // The cached metrics are not copied, since they belong to the old size; the new font measures
    // itself when first asked.
    auto font = std::make_shared<UIFont>();
    font->name_ = name_;
    font->family_ = family_;
    font->layoutFamily_ = layoutFamily_;
    font->layoutWeight_ = layoutWeight_;
    font->weight_ = weight_;
    font->size_ = size;
    return font;
}

void UIFont::measure() const {
    if (measured_) return;
    measured_ = true;
    PangoFontDescription* desc = TextLayout::describe(*this);
    PangoFontMetrics* m = pango_context_get_metrics(FontLibrary::shared().context(), desc, nullptr);
    // Pango counts in units of 1/PANGO_SCALE (1024). The descent is stored negative, so an ascent
    // of 16384 and a descent of 4096 become 16 and -4, and lineHeight returns 16 - (-4) = 20.
    ascender_ = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    descender_ = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    pango_font_metrics_unref(m);
    pango_font_description_free(desc);
}

CGFloat UIFont::lineHeight() const {
    measure();
    return ascender_ - descender_;
}
