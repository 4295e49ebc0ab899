/*
 * Recognises PNG, JPEG, GIF and WebP data in memory and turns it into premultiplied ARGB pixels.
 * The header readers find format and size from the leading bytes alone, so decode can refuse an
 * oversized picture before its bitmap is allocated. PNGs then go through Cairo, while the other
 * formats go through the optional picture module and SDL, whose straight alpha is premultiplied at
 * the end. Both paths check the decoded size again, and a failure returns nothing with the reason
 * in error.
 */
#include "backend/ImageDecoder.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "backend/PictureDecoders.h"
#include "foundation/LoadableModule.h"

namespace {

// These readers build numbers byte by byte, so neither the host's byte order nor the alignment of
// the data matters. They check no bounds: the caller must have made sure the bytes are there.
uint32_t be16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}
uint32_t be32(const uint8_t* p) {
    return (be16(p) << 16) | be16(p + 2);
}
uint32_t le16(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t le24(const uint8_t* p) {
    return le16(p) | (uint32_t(p[2]) << 16);
}

using Header = ImageDecoder::Header;
using Format = ImageDecoder::Format;

// Refuses a zero side and one above INT_MAX, so the casts to int cannot change the value.
std::optional<Header> sized(Format format, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
    return Header{format, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Header> pngHeader(const uint8_t* d, size_t n) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes cover the signature (8), the chunk's length (4), its "IHDR" name (4), and the
    // width and height (4 each) read below.
    if (n < 24 || std::memcmp(d, signature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return sized(Format::png, be32(d + 16), be32(d + 20));
}

// The size of the frame marker (SOF) that follows the start of the picture.
std::optional<Header> jpegHeader(const uint8_t* d, size_t n) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
    size_t at = 2;
    // Each turn handles one marker and steps over its segment, so a segment that does not end at
    // another 0xFF stops the search.
    while (at + 1 < n) {
        if (d[at] != 0xFF) return std::nullopt;
        while (at < n && d[at] == 0xFF) ++at;  // fill bytes
        if (at >= n) return std::nullopt;
        const uint8_t marker = d[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (at + 2 > n) return std::nullopt;
        // The length includes its own two bytes, which is why less than 2 is invalid and why
        // adding it to the position lands on the next marker.
        const uint32_t length = be16(d + at);
        if (length < 2) return std::nullopt;
        // The range C0 to CF holds the frame markers except for C4, C8 and CC, which are not
        // frames and carry no picture size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 7 > n) return std::nullopt;
            // After the length (2 bytes) and the sample precision (1) come the height at offset 3
            // and the width at offset 5, in that order.
            return sized(Format::jpeg, be16(d + at + 5), be16(d + at + 3));
        }
        at += length;
    }
    return std::nullopt;
}

// The logical screen, grown to the first frame: the decoder makes its bitmap the frame's size.
std::optional<Header> gifHeader(const uint8_t* d, size_t n) {
    if (n < 13 || (std::memcmp(d, "GIF87a", 6) != 0 && std::memcmp(d, "GIF89a", 6) != 0))
        return std::nullopt;
    uint32_t width = le16(d + 6), height = le16(d + 8);
    size_t at = 13;
    // Skips the global colour table when its flag is set. The low three bits give its size: 7
    // means 2^8 = 256 colours of 3 bytes, so the blocks start at 13 + 768 = 781.
    if (d[10] & 0x80) at += 3u * (1u << ((d[10] & 7) + 1));
    while (at < n) {
        const uint8_t block = d[at++];
        if (block == 0x2C) {
            if (at + 8 > n) return std::nullopt;
            // The frame's left offset plus its width may reach past the screen: a screen 100 wide
            // with a frame of 80 at offset 40 gives 120.
            width = std::max(width, le16(d + at) + le16(d + at + 4));
            height = std::max(height, le16(d + at + 2) + le16(d + at + 6));
            return sized(Format::gif, width, height);
        }
        if (block != 0x21 || at >= n) return std::nullopt;
        ++at;  // the extension's label, then its sub-blocks up to an empty one
        while (at < n && d[at] != 0) at += 1u + d[at];
        ++at;
    }
    return std::nullopt;
}

std::optional<Header> webpHeader(const uint8_t* d, size_t n) {
    // 30 bytes are enough for the furthest read in each of the three chunk kinds, so the branches
    // below need no checks of their own.
    if (n < 30 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WEBP", 4) != 0)
        return std::nullopt;
    const uint8_t* chunk = d + 12;
    const uint8_t* data = d + 20;
    if (std::memcmp(chunk, "VP8 ", 4) == 0) {
        if (data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a) return std::nullopt;
        // Only the low 14 bits are the size; the top two hold a scaling hint.
        return sized(Format::webp, le16(data + 6) & 0x3fff, le16(data + 8) & 0x3fff);
    }
    if (std::memcmp(chunk, "VP8L", 4) == 0) {
        if (data[0] != 0x2f) return std::nullopt;
        // Width and height are packed as two 14-bit fields, each stored less one: a field of 99
        // means 100 pixels.
        const uint32_t bits = le24(data + 1) | (uint32_t(data[4]) << 24);
        return sized(Format::webp, (bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    if (std::memcmp(chunk, "VP8X", 4) == 0) {
        // The canvas sides are 24-bit values, also stored less one.
        return sized(Format::webp, le24(data + 4) + 1, le24(data + 7) + 1);
    }
    return std::nullopt;
}

// A read position over memory the caller owns; the data must outlive the Cairo call that uses it.
struct PngSource {
    const uint8_t* data;
    size_t size, at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* to, unsigned int length) {
    auto* source = static_cast<PngSource*>(closure);
    // The position never passes the size, so the subtraction cannot wrap. A request for more than
    // is left fails whole instead of copying a part.
    if (length > source->size - source->at) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(to, source->data + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// PNG through Cairo's own reader (libpng, as SDL2_image uses), which already gives Cairo's
// premultiplied format: the pictures the game shows at start-up are PNGs, so they need no
// picture module. Both round premultiplied channels to the nearest value, so the pixels are
// the same either way.
std::optional<ImageDecoder::Pixels> decodePng(const uint8_t* data, size_t size, int maxSide,
                                              std::string& error) {
    PngSource source{data, size};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &source);
    // Cairo returns a surface object even on failure, so the status is what tells, and the surface
    // is destroyed on this path too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = std::string("the picture could not be decoded: ") +
                cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        error =
            "the decoded picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    const bool opaque = format == CAIRO_FORMAT_RGB24;
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    ImageDecoder::Pixels out;
    out.width = w;
    out.height = h;
    out.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Rows are found by the stride in bytes, which may be larger than the width times 4.
        const auto* row =
            reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        uint32_t* to = out.argb.data() + static_cast<size_t>(y) * w;
        // The top byte of an RGB24 pixel is undefined in Cairo, so it is set to full alpha.
        for (int x = 0; x < w; ++x) to[x] = opaque ? row[x] | 0xff000000u : row[x];
    }
    cairo_surface_destroy(surface);
    return out;
}

// Null without the picture module.
const PictureDecoders* startDecoders() {
    // The one-time init runs only once the module is there, so a call that finds none does not use
    // it up.
    const PictureDecoders* decoders = PictureDecoders::loaded();
    static std::once_flag once;
    if (decoders)
        std::call_once(once, [&] { decoders->init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP); });
    return decoders;
}

}  // namespace

// The names are the type strings handed to SDL_image's typed loader, hence "JPG" for JPEG.
const char* ImageDecoder::formatName(Format format) {
    switch (format) {
        case Format::png:
            return "PNG";
        case Format::jpeg:
            return "JPG";
        case Format::gif:
            return "GIF";
        case Format::webp:
            return "WEBP";
    }
    return "";
}

std::optional<ImageDecoder::Header> ImageDecoder::readHeader(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    // The formats start with different signatures, so at most one reader accepts the data and
    // their order does not affect the result.
    for (auto reader : {pngHeader, jpegHeader, gifHeader, webpHeader}) {
        if (auto header = reader(data, size)) return header;
    }
    return std::nullopt;
}

std::optional<ImageDecoder::Pixels> ImageDecoder::decode(const uint8_t* data, size_t size,
                                                         int maxSide, std::string& error) {
    auto header = readHeader(data, size);
    if (!header) {
        error = "not a PNG, JPEG, GIF or WebP picture";
        return std::nullopt;
    }
    if (header->width > maxSide || header->height > maxSide) {
        error = "the picture is " + std::to_string(header->width) + " x " +
                std::to_string(header->height) + " pixels, more than " + std::to_string(maxSide) +
                " a side";
        return std::nullopt;
    }
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) {
        error = "the picture's data is too large";
        return std::nullopt;
    }
    if (header->format == Format::png) return decodePng(data, size, maxSide, error);
    const PictureDecoders* decoders = startDecoders();
    if (!decoders) {
        error = "no picture decoder: " + PictureDecoders::module().error();
        return std::nullopt;
    }
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes the loader close the source, whether or not it succeeds.
    SDL_Surface* loaded =
        source ? decoders->loadTyped_RW(source, 1, formatName(header->format)) : nullptr;
    if (!loaded) {
        error = std::string("the picture could not be decoded: ") + SDL_GetError();
        return std::nullopt;
    }
    // The conversion makes a new surface, so the loaded one is freed at once, before the result is
    // checked.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) {
        error = std::string("the picture could not be converted: ") + SDL_GetError();
        return std::nullopt;
    }
    if (argb->w <= 0 || argb->h <= 0 || argb->w > maxSide || argb->h > maxSide) {
        error = "the decoded picture is " + std::to_string(argb->w) + " x " +
                std::to_string(argb->h) + " pixels";
        SDL_FreeSurface(argb);
        return std::nullopt;
    }
    Pixels out;
    out.width = argb->w;
    out.height = argb->h;
    out.argb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    SDL_LockSurface(argb);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        uint32_t* to = out.argb.data() + static_cast<size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 255) {
                to[x] = p;
                continue;
            }
            // Adding 127 rounds to the nearest value: a channel of 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. At alpha 0 each channel becomes 0.
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            to[x] = (a << 24) | (premultiply((p >> 16) & 255) << 16) |
                    (premultiply((p >> 8) & 255) << 8) | premultiply(p & 255);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return out;
}
