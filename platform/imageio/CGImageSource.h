#pragma once
// Image sources: the frames of an animated GIF (or the one picture of a PNG) read from data,
// each frame's picture and its properties.
//
// Implemented: GIF87a/GIF89a through giflib (local and global palettes, transparency,
// interlacing, the three disposal methods), the frame delay of each graphic control block, and
// PNG as a single frame. A file cut short keeps the frames that arrived whole.
// Missing: every other format, thumbnails, options, incremental loading.
//
// Properties of a GIF frame: kCGImagePropertyGIFDictionary holds the frame's delay twice, when
// the file states one: kCGImagePropertyGIFUnclampedDelayTime as the file has it, and
// kCGImagePropertyGIFDelayTime as the phone reports it, where a delay under 0.011 s reads as
// 0.1 s. A frame without a graphic control block has a dictionary without delays.
//
// Limits, so a hostile file costs bounded memory: data up to 64 MiB, a canvas up to 4096 x 4096
// pixels, and the frames together up to 64 Mi pixels of canvas; frames past that are left out
// and the console says so once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "coregraphics/CGImage.h"
#include "foundation/Any.h"
#include "foundation/NSObject.h"

inline constexpr const char* kCGImagePropertyGIFDictionary = "{GIF}";
inline constexpr const char* kCGImagePropertyGIFDelayTime = "DelayTime";
inline constexpr const char* kCGImagePropertyGIFUnclampedDelayTime = "UnclampedDelayTime";
inline constexpr const char* kCGImagePropertyPixelWidth = "PixelWidth";
inline constexpr const char* kCGImagePropertyPixelHeight = "PixelHeight";

class CGImageSource : public NSObject {
public:
    VM_CLASS(CGImageSource, NSObject)

    static constexpr size_t maxDataBytes = 64u << 20;
    static constexpr int maxSide = 4096;
    static constexpr int64_t maxTotalPixels = int64_t(64) << 20;

    // One frame made elsewhere: a picture and the properties it reports.
    struct Frame {
        CGImageRef image;
        AnyMap properties;
    };
    // A source over pictures already made (generated animations, tests).
    static std::shared_ptr<CGImageSource> withFrames(std::vector<Frame> frames);

    CGImageSource();
    ~CGImageSource() override;

    size_t count() const;
    // Null for an index past the end, or a frame that cannot be drawn.
    CGImageRef imageAt(size_t index) const;
    std::optional<AnyMap> propertiesAt(size_t index) const;

    struct Decoded;  // a GIF as read (in the .cpp)

private:
    friend std::shared_ptr<CGImageSource> CGImageSourceCreateWithData(
        const std::vector<uint8_t>& data, const AnyMap* options);
    std::unique_ptr<Decoded> gif_;  // a GIF: frames are composed on demand
    std::vector<Frame> frames_;     // anything else: ready pictures
};

using CGImageSourceRef = std::shared_ptr<CGImageSource>;

// None when the data is neither a GIF with a readable header nor a PNG.
CGImageSourceRef CGImageSourceCreateWithData(const std::vector<uint8_t>& data,
                                             const AnyMap* options = nullptr);
size_t CGImageSourceGetCount(const CGImageSourceRef& source);
CGImageRef CGImageSourceCreateImageAtIndex(const CGImageSourceRef& source, size_t index,
                                           const AnyMap* options = nullptr);
std::optional<AnyMap> CGImageSourceCopyPropertiesAtIndex(const CGImageSourceRef& source,
                                                         size_t index,
                                                         const AnyMap* options = nullptr);
