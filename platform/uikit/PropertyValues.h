#pragma once
// Reading loader property values (interface files give them as JSON): numbers, flags,
// rectangles and enumerations by name or number. Each answers none for a value it cannot read,
// so the setter can report the property as not taken.
//
// ValueKind names the same readers for registering a property in one line
// (c.property("alpha", &UIView::setAlpha, ValueKind::number), NSObject.h). Any callable from a
// value to an optional is a kind too, so a control's own reader (textAlignmentFromAny) serves
// as one directly.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "foundation/Any.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"

namespace PropertyValues {

inline std::optional<double> number(const Any& v) {
    return v.asReal();
}

inline std::optional<bool> flag(const Any& v) {
    if (auto f = v.asFlag()) return f;
    if (auto i = v.asInteger(); i && (*i == 0 || *i == 1)) return *i == 1;
    return std::nullopt;
}

inline std::optional<int> integer(const Any& v) {
    if (auto i = v.asInteger()) return static_cast<int>(*i);
    return std::nullopt;
}

inline std::optional<std::string> text(const Any& v) {
    if (const std::string* t = v.asText()) return *t;
    return std::nullopt;
}

// A list of exactly N numbers.
template <size_t N>
std::optional<std::array<double, N>> numbers(const Any& v) {
    const AnyList* l = v.asList();
    if (!l || l->size() != N) return std::nullopt;
    std::array<double, N> n{};
    for (size_t i = 0; i < N; ++i) {
        auto x = (*l)[i].asReal();
        if (!x) return std::nullopt;
        n[i] = *x;
    }
    return n;
}

// A rectangle value, or a list of four numbers [x, y, width, height].
inline std::optional<CGRect> rect(const Any& v) {
    if (auto r = v.asRect()) return CGRect(r->x, r->y, r->width, r->height);
    auto n = numbers<4>(v);
    if (!n) return std::nullopt;
    return CGRect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

// [width, height]
inline std::optional<CGSize> size(const Any& v) {
    auto n = numbers<2>(v);
    if (!n) return std::nullopt;
    return CGSize{(*n)[0], (*n)[1]};
}

// [top, left, bottom, right]
inline std::optional<UIEdgeInsets> insets(const Any& v) {
    auto n = numbers<4>(v);
    if (!n) return std::nullopt;
    return UIEdgeInsets{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

// By name from the table, or by the raw number of one of its entries.
template <class E>
std::optional<E> enumeration(const Any& v, const std::vector<std::pair<std::string, E>>& table) {
    if (auto t = v.asText()) {
        for (const auto& [name, e] : table)
            if (name == *t) return e;
        return std::nullopt;
    }
    if (auto i = v.asInteger()) {
        for (const auto& [name, e] : table)
            if (static_cast<int64_t>(e) == *i) return e;
    }
    return std::nullopt;
}

}  // namespace PropertyValues

namespace ValueKind {

inline constexpr auto number = [](const Any& v) { return PropertyValues::number(v); };
inline constexpr auto flag = [](const Any& v) { return PropertyValues::flag(v); };
inline constexpr auto integer = [](const Any& v) { return PropertyValues::integer(v); };
inline constexpr auto text = [](const Any& v) { return PropertyValues::text(v); };
// Text, with none read as the empty text.
inline constexpr auto textOrEmpty = [](const Any& v) {
    return v.isNone() ? std::optional<std::string>("") : PropertyValues::text(v);
};
// Text, or none, which clears it.
inline constexpr auto textOrNone = [](const Any& v) -> std::optional<std::optional<std::string>> {
    if (v.isNone()) return std::optional<std::string>();
    if (auto t = PropertyValues::text(v)) return t;
    return std::nullopt;
};
inline constexpr auto rect = [](const Any& v) { return PropertyValues::rect(v); };
inline constexpr auto size = [](const Any& v) { return PropertyValues::size(v); };
inline constexpr auto insets = [](const Any& v) { return PropertyValues::insets(v); };
// {"name": ..., "size": ...} (UIFont::fromAny).
inline constexpr auto font = [](const Any& v) -> std::optional<std::shared_ptr<UIFont>> {
    if (auto f = UIFont::fromAny(v)) return f;
    return std::nullopt;
};
// A picture, by the name of the bundle's image (UIImage::named), or none, which clears it.
inline constexpr auto imageOrNone = [](const Any& v) -> std::optional<std::shared_ptr<UIImage>> {
    if (v.isNone()) return std::shared_ptr<UIImage>();
    if (auto image = v.as<UIImage>()) return image;
    const std::string* name = v.asText();
    if (auto image = name ? UIImage::named(*name) : nullptr) return image;
    return std::nullopt;
};

// Hex text or a colour name (UIColor::fromHex); a name nobody registered is refused at load.
struct Color {
    std::optional<std::shared_ptr<UIColor>> operator()(const Any& v) const {
        if (auto c = UIColor::fromAny(v)) return c;
        return std::nullopt;
    }
    std::string check(const Any& v) const { return UIColor::nameFault(v); }
};
// A colour as above, or none, which clears it.
struct ColorOrNone : Color {
    std::optional<std::shared_ptr<UIColor>> operator()(const Any& v) const {
        if (v.isNone()) return std::shared_ptr<UIColor>();
        return Color::operator()(v);
    }
};
inline constexpr Color color{};
inline constexpr ColorOrNone colorOrNone{};

// By name from the table, or by number.
template <class E>
auto enumeration(std::vector<std::pair<std::string, E>> table) {
    return
        [table = std::move(table)](const Any& v) { return PropertyValues::enumeration(v, table); };
}

}  // namespace ValueKind
