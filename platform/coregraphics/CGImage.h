#pragma once
// A bitmap: premultiplied ARGB32 pixels (Cairo's image format) and the number of pixels per
// point it was made for. Immutable once made, except through a bitmap context drawing into it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coregraphics/CGColor.h"
#include "coregraphics/CGGeometry.h"

struct _cairo_surface;
class CGContext;

// One pixel, not premultiplied, 0...255 per channel.
struct RGBA8 {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA8&) const = default;
};

class CGImage {
public:
    // A transparent bitmap; null when the size is not positive or the memory cannot be had.
    static CGImageRef create(int widthPx, int heightPx, CGFloat scale = 1);
    // Pictures past either limit are refused before they are decoded (16.7 million pixels is
    // 64 MB decoded): fromPNGFile and fromPNGData give null with the reason in error.
    static constexpr uint64_t maximumPixels = 4096 * 4096;
    static constexpr uint64_t maximumSidePixels = 16384;
    // False, with the reason in error (naming `what`), for a size past either limit.
    static bool withinDecodeLimits(uint64_t widthPx, uint64_t heightPx, const std::string& what,
                                   std::string* error);
    // Null (with the reason in error) for a missing or damaged file, or one past the limits.
    static CGImageRef fromPNGFile(const std::string& path, CGFloat scale,
                                  std::string* error = nullptr);
    static CGImageRef fromPNGData(const std::vector<uint8_t>& data, CGFloat scale,
                                  std::string* error = nullptr);
    // A picture drawn by code in points, made at `scale`. Asked for at another pixel size
    // (scaledCopy), it is drawn again at that size rather than resampled, so a picture made for
    // a 1x window costs no more than 1x and is still sharp in a 3x screenshot. Null when the
    // size is not positive or the memory cannot be had.
    using Painter = std::function<void(CGContext&)>;
    static CGImageRef drawn(CGSize points, CGFloat scale, Painter painter);
    // Takes over a Cairo image surface (one reference).
    static CGImageRef adopt(_cairo_surface* surface, CGFloat scale);

    ~CGImage();
    CGImage(const CGImage&) = delete;
    CGImage& operator=(const CGImage&) = delete;

    int width() const { return width_; }    // pixels
    int height() const { return height_; }  // pixels
    CGFloat scale() const { return scale_; }
    int bytesPerRow() const;
    const uint8_t* data() const;
    // A copy of the pixels, so later drawing into this image does not reach the copy.
    CGImageRef copy(std::optional<CGFloat> scale = std::nullopt) const;
    // The pixel at (x, y), un-premultiplied; transparent outside the image.
    RGBA8 pixel(int x, int y) const;
    bool writePNG(const std::string& path) const;
    // This picture resampled to a pixel size, kept with it for the frames that draw it at that
    // size again, so they copy pixels instead of filtering the whole picture each time. Null
    // for the picture's own size. The two sizes asked for last are kept.
    CGImageRef scaledCopy(int widthPx, int heightPx) const;

    _cairo_surface* cairoSurface() const { return surface_; }

    CGImage(_cairo_surface* surface, CGFloat scale);  // for make_shared; use the factories

private:
    struct Scaled {
        int width, height;
        CGImageRef image;
    };

    _cairo_surface* surface_;
    int width_, height_;
    CGFloat scale_;
    mutable std::vector<Scaled> scaled_;  // most recently asked for first
    Painter painter_;                     // set for drawn pictures only
};
