#pragma once
// Points, sizes and rectangles in points (or pixels, where a name says so). Rectangles follow the
// platform's rules: a negative size is standardised by the min/max helpers, and a rectangle with
// zero width or height is empty.

#include <algorithm>
#include <cmath>

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0, y = 0;
    static constexpr CGPoint zero() { return {}; }
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0, height = 0;
    static constexpr CGSize zero() { return {}; }
    bool operator==(const CGSize&) const = default;
};

struct CGVector {
    CGFloat dx = 0, dy = 0;
    bool operator==(const CGVector&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
        : origin{x, y}, size{width, height} {}
    static constexpr CGRect zero() { return {}; }

    CGFloat width() const { return std::abs(size.width); }
    CGFloat height() const { return std::abs(size.height); }
    CGFloat minX() const { return std::min(origin.x, origin.x + size.width); }
    CGFloat maxX() const { return std::max(origin.x, origin.x + size.width); }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat minY() const { return std::min(origin.y, origin.y + size.height); }
    CGFloat maxY() const { return std::max(origin.y, origin.y + size.height); }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGPoint center() const { return {midX(), midY()}; }

    // Same rectangle with a non-negative size.
    CGRect standardized() const { return {minX(), minY(), width(), height()}; }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }
    // Grows (negative d) or shrinks each edge; a rectangle shrunk past nothing is empty.
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    // Half-open on the far edges, as on the platform: a point on maxX is outside.
    bool contains(CGPoint p) const {
        return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool contains(const CGRect& r) const;
    bool intersects(const CGRect& r) const { return !intersection(r).isEmpty(); }
    // The shared part, or an empty rectangle when the two do not overlap.
    CGRect intersection(const CGRect& r) const;
    // The smallest rectangle holding both; an empty rectangle does not count.
    CGRect unionWith(const CGRect& r) const;

    bool operator==(const CGRect&) const = default;
};

inline CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const {
    CGRect s = standardized();
    CGFloat w = s.size.width - 2 * dx, h = s.size.height - 2 * dy;
    if (w < 0 || h < 0) return {s.midX(), s.midY(), 0, 0};
    return {s.origin.x + dx, s.origin.y + dy, w, h};
}

inline bool CGRect::contains(const CGRect& r) const {
    return !isEmpty() && !r.isEmpty() && r.minX() >= minX() && r.maxX() <= maxX() &&
           r.minY() >= minY() && r.maxY() <= maxY();
}

inline CGRect CGRect::intersection(const CGRect& r) const {
    if (isEmpty() || r.isEmpty()) return {};
    CGFloat x0 = std::max(minX(), r.minX()), x1 = std::min(maxX(), r.maxX());
    CGFloat y0 = std::max(minY(), r.minY()), y1 = std::min(maxY(), r.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

inline CGRect CGRect::unionWith(const CGRect& r) const {
    if (isEmpty()) return r.standardized();
    if (r.isEmpty()) return standardized();
    CGFloat x0 = std::min(minX(), r.minX()), x1 = std::max(maxX(), r.maxX());
    CGFloat y0 = std::min(minY(), r.minY()), y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

inline CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& i) {
    CGRect s = r.standardized();
    return {s.origin.x + i.left, s.origin.y + i.top, std::max(0.0, s.size.width - i.left - i.right),
            std::max(0.0, s.size.height - i.top - i.bottom)};
}
