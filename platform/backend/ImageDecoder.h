#pragma once
// Pictures from bytes: PNG, JPEG, GIF (its first frame) and WebP. PNG goes through Cairo's
// reader, which the program has loaded anyway; the others through SDL2_image, which carries the
// reference decoders, in the picture module (PictureDecoders), loaded by the first such picture.
// Safe on any thread; the image loader runs it on its workers.
//
// The header is read first (format and size, no pixels), so a caller can refuse a picture too
// large to decode before any memory is spent on it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ImageDecoder {
public:
    enum class Format { png, jpeg, gif, webp };
    struct Header {
        Format format;
        int width = 0;   // pixels
        int height = 0;  // pixels
    };
    struct Pixels {
        int width = 0, height = 0;
        // Premultiplied ARGB32 in native byte order (Cairo's image format), width per row.
        std::vector<uint32_t> argb;
    };

    // The format and size from the first bytes; none for anything that is not one of the four
    // formats or whose header is cut short or names a size of zero.
    static std::optional<Header> readHeader(const uint8_t* data, size_t size);
    // None, with the decoder's reason in error, for damaged data or a picture larger than
    // maxSide pixels on either side (checked again after decoding, whatever the header said).
    static std::optional<Pixels> decode(const uint8_t* data, size_t size, int maxSide,
                                        std::string& error);

    static const char* formatName(Format format);
};
