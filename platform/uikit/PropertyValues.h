#pragma once
// Reading loader property values (interface files give them as JSON): numbers, flags,
// rectangles and enumerations by name or number. Each answers none for a value it cannot read,
// so the setter can report the property as not taken.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "foundation/Any.h"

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

// A rectangle value, or a list of four numbers [x, y, width, height].
inline std::optional<CGRect> rect(const Any& v) {
    if (auto r = v.asRect()) return CGRect(r->x, r->y, r->width, r->height);
    const AnyList* l = v.asList();
    if (!l || l->size() != 4) return std::nullopt;
    double n[4];
    for (size_t i = 0; i < 4; ++i) {
        auto x = (*l)[i].asReal();
        if (!x) return std::nullopt;
        n[i] = *x;
    }
    return CGRect(n[0], n[1], n[2], n[3]);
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
