#pragma once
// An immutable colour: RGBA components in the device RGB space (0...1, not premultiplied), or a
// pattern that tiles an image. Pattern colours have no components (all read as 0).

#include <array>
#include <memory>

#include "coregraphics/CGGeometry.h"

class CGImage;
class CGColor;
using CGColorRef = std::shared_ptr<const CGColor>;
using CGImageRef = std::shared_ptr<CGImage>;

class CGColor {
public:
    // Components outside 0...1 are clamped.
    static CGColorRef create(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    // A pattern colour of the image; null when there is no image. One tile is the image's size in
    // points (its pixel size divided by its scale).
    static CGColorRef createPattern(CGImageRef image);

    CGFloat red() const { return c_[0]; }
    CGFloat green() const { return c_[1]; }
    CGFloat blue() const { return c_[2]; }
    CGFloat alpha() const { return c_[3]; }
    bool isPattern() const { return pattern_ != nullptr; }
    const CGImageRef& patternImage() const { return pattern_; }
    // Same components, or the same pattern image.
    bool equals(const CGColor& other) const;

    // Public for make_shared; use create().
    CGColor(std::array<CGFloat, 4> c, CGImageRef pattern) : c_(c), pattern_(std::move(pattern)) {}

private:
    std::array<CGFloat, 4> c_;
    CGImageRef pattern_;
};

// The device RGB space is the only colour space: it exists so calls read as on the platform.
struct CGColorSpace {};
using CGColorSpaceRef = std::shared_ptr<const CGColorSpace>;
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
