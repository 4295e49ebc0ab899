/*
 * Wraps Cairo image surfaces as shared pictures that come from blank pixels, a painter callback or
 * a PNG. PNG input has its declared size checked first, is then decoded and converted to ARGB32,
 * and ends in the same ownership step as a blank surface. A painted picture keeps its painter, so
 * a copy at another size is painted afresh, while other pictures are resampled. Each picture holds
 * a short list of its recent scaled copies, which context drawing asks for by device size.
 */
#include "coregraphics/CGImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "coregraphics/CGContext.h"

// Takes over the surface reference without adding one. A scale that is not positive becomes 1, so
// later divisions by it are sound.
CGImage::CGImage(cairo_surface_t* surface, CGFloat scale)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      scale_(scale > 0 ? scale : 1) {}

CGImage::~CGImage() {
    cairo_surface_destroy(surface_);
}

// Owns the surface from the call on, even on failure: a surface in error or of another type is
// destroyed here, so callers must not release it afterwards.
CGImageRef CGImage::adopt(cairo_surface_t* surface, CGFloat scale) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_shared<CGImage>(surface, scale);
}

CGImageRef CGImage::create(int widthPx, int heightPx, CGFloat scale) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    return adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, heightPx), scale);
}

namespace {

// Runs the painter into the whole image, its points stretched to the image's pixels.
void paintInto(cairo_surface_t* surface, CGFloat sx, CGFloat sy, const CGImage::Painter& painter) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, sx, sy);
    {
        // The context takes its own reference to the Cairo context. This inner scope drops it
        // before the destroy below, so the drawing is over by the time the surface is flushed.
        CGContext context(cr);
        painter(context);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

}  // namespace

CGImageRef CGImage::drawn(CGSize points, CGFloat scale, Painter painter) {
    // The negated comparisons refuse NaN as well as zero and negative values.
    if (!painter || !(points.width > 0) || !(points.height > 0) || !(scale > 0)) return nullptr;
    // Rounds up so a part pixel still gets room: 33.3 points at 3x is 99.9, giving 100 pixels. The
    // small subtraction stops floating-point noise from adding a pixel, so 30.000000000000004
    // gives 30, not 31.
    const double w = std::ceil(points.width * scale - 1e-9);
    const double h = std::ceil(points.height * scale - 1e-9);
    if (w > maximumSidePixels || h > maximumSidePixels) return nullptr;
    auto image = create(static_cast<int>(w), static_cast<int>(h), scale);
    if (!image) return nullptr;
    paintInto(image->surface_, scale, scale, painter);
    // Kept only after painting, since the move empties the parameter. scaledCopy() runs it again
    // for other sizes.
    image->painter_ = std::move(painter);
    return image;
}

namespace {

// Consumes the surface on every path: destroyed on error, replaced by its ARGB32 version, or
// passed on to adopt().
CGImageRef fromSurface(cairo_surface_t* s, CGFloat scale, std::string* error,
                       const std::string& what) {
    auto status = cairo_surface_status(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = what + ": " + cairo_status_to_string(status);
        cairo_surface_destroy(s);
        return nullptr;
    }
    // PNGs load as RGB24 or A8 too; drawing code expects ARGB32 throughout.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        s = argb;
    }
    return CGImage::adopt(s, scale);
}

struct ReadState {
    const std::vector<uint8_t>* data;
    size_t pos;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* st = static_cast<ReadState*>(closure);
    // All or nothing: a request past the end fails without moving the position. The position never
    // exceeds the size, so the subtraction cannot wrap.
    if (st->data->size() - st->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, st->data->data() + st->pos, length);
    st->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// The size a PNG's header declares, checked before anything is decoded: a picture past the
// limit is refused (true, with the reason) rather than costing gigabytes.
bool tooLargeToDecode(const unsigned char* header, size_t length, const std::string& what,
                      std::string* error) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes are enough: 8 of signature, 4 of chunk length, 4 of chunk type, then the width at
    // 16 and the height at 20.
    if (length < 24 || std::memcmp(header, signature, 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;  // not a PNG header: the decoder says what is wrong with it
    auto word = [&](size_t at) {
        // PNG numbers are big-endian. Widening each byte before shifting keeps a high top byte
        // from reaching a sign bit.
        return uint64_t{header[at]} << 24 | uint64_t{header[at + 1]} << 16 |
               uint64_t{header[at + 2]} << 8 | uint64_t{header[at + 3]};
    };
    return !CGImage::withinDecodeLimits(word(16), word(20), what, error);
}

}  // namespace

bool CGImage::withinDecodeLimits(uint64_t width, uint64_t height, const std::string& what,
                                 std::string* error) {
    if (width <= maximumSidePixels && height <= maximumSidePixels &&
        width * height <= maximumPixels)
        return true;
    if (error) {
        *error = what + ": the picture is " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels, past the limit of " +
                 std::to_string(maximumPixels / 1000000) + " megapixels and " +
                 std::to_string(maximumSidePixels) + " pixels a side; it is not shown";
    }
    return false;
}

CGImageRef CGImage::fromPNGFile(const std::string& path, CGFloat scale, std::string* error) {
    unsigned char header[24] = {};
    size_t length = 0;
    // A file that cannot be opened leaves the length at 0, which passes the size check, so the
    // message comes from Cairo's own failure.
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        length = std::fread(header, 1, sizeof header, file);
        std::fclose(file);
    }
    if (tooLargeToDecode(header, length, path, error)) return nullptr;
    return fromSurface(cairo_image_surface_create_from_png(path.c_str()), scale, error, path);
}

CGImageRef CGImage::fromPNGData(const std::vector<uint8_t>& data, CGFloat scale,
                                std::string* error) {
    if (tooLargeToDecode(data.data(), data.size(), "PNG data", error)) return nullptr;
    // Can live on the stack because Cairo reads the whole stream before returning.
    ReadState st{&data, 0};
    return fromSurface(cairo_image_surface_create_from_png_stream(readChunk, &st), scale, error,
                       "PNG data");
}

int CGImage::bytesPerRow() const {
    return cairo_image_surface_get_stride(surface_);
}

const uint8_t* CGImage::data() const {
    // Finishes pending drawing so that the memory holds the current pixels.
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

// Copies pixels but not the painter, so scaled copies of the result are resampled.
CGImageRef CGImage::copy(std::optional<CGFloat> scale) const {
    auto out = create(width_, height_, scale.value_or(scale_));
    if (!out) return nullptr;
    cairo_surface_flush(surface_);
    int stride = bytesPerRow();
    cairo_surface_flush(out->surface_);
    std::memcpy(cairo_image_surface_get_data(out->surface_), cairo_image_surface_get_data(surface_),
                static_cast<size_t>(stride) * height_);
    // The bytes were written behind Cairo's back, so it must be told to drop anything it cached
    // about them.
    cairo_surface_mark_dirty(out->surface_);
    return out;
}

RGBA8 CGImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* row = data() + static_cast<size_t>(y) * bytesPerRow();
    uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    int a = (p >> 24) & 0xff, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    if (a == 0) return {0, 0, 0, 0};
    // Undoes premultiplication, adding half the divisor to round to nearest: 64 at alpha 128 gives
    // (16320 + 64) / 128 = 128. Zero alpha has already returned, so the division is sound.
    auto un = [a](int c) { return (c * 255 + a / 2) / a; };
    return {un(r), un(g), un(b), a};
}

bool CGImage::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Null also when the size is already this picture's own, which atDeviceSize() takes as a cue to
// use the picture itself.
CGImageRef CGImage::scaledCopy(int widthPx, int heightPx) const {
    constexpr size_t kSizesKept = 2;
    if (widthPx <= 0 || heightPx <= 0 || (widthPx == width_ && heightPx == height_)) return nullptr;
    auto it = std::find_if(scaled_.begin(), scaled_.end(), [&](const Scaled& s) {
        return s.width == widthPx && s.height == heightPx;
    });
    if (it != scaled_.end()) {
        // Moves the hit to the front and shifts the newer entries back by one, so the last entry
        // is the least recently used.
        std::rotate(scaled_.begin(), it, it + 1);
        return scaled_.front().image;
    }
    const CGFloat sx = static_cast<CGFloat>(widthPx) / width_;
    // Keeps the width in points: 100 pixels at 2x is 50 points, and a copy 150 pixels wide gets
    // scale 3, still 50 points.
    auto out = create(widthPx, heightPx, scale_ * sx);
    if (!out) return nullptr;
    if (painter_) {
        // Pixels per point, worked out for each axis, so the painter still draws in the original
        // point size even when the proportions change.
        paintInto(out->surface_, widthPx / (width_ / scale_), heightPx / (height_ / scale_),
                  painter_);
        // Lets a copy of this copy be painted afresh too.
        out->painter_ = painter_;
    } else {
        cairo_t* cr = cairo_create(out->surface_);
        cairo_scale(cr, sx, static_cast<CGFloat>(heightPx) / height_);
        cairo_set_source_surface(cr, surface_, 0, 0);
        // The same filter and edges as drawing the picture scaled in place.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(out->surface_);
    }
    scaled_.insert(scaled_.begin(), {widthPx, heightPx, out});
    // A third size pushes out the oldest. Callers still holding that copy keep it alive through
    // their own pointer.
    if (scaled_.size() > kSizesKept) scaled_.pop_back();
    return out;
}
