#pragma once
// A place in a list or grid: the section and the row (a grid calls it the item). Ordered by
// section, then row.

#include <compare>
#include <cstdint>

struct IndexPath {
    int64_t row = 0;
    int64_t section = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(int64_t rowIndex, int64_t sectionIndex)
        : row(rowIndex), section(sectionIndex) {}

    constexpr int64_t item() const { return row; }
    constexpr auto operator<=>(const IndexPath& o) const {
        if (auto c = section <=> o.section; c != 0) return c;
        return row <=> o.row;
    }
    constexpr bool operator==(const IndexPath&) const = default;
};
