#pragma once
// A picture with a size in points: a bitmap and its pixels per point. Images from the bundle come
// in up to three variants ("name.png", "name@2x.png", "name@3x.png"); the one made for the
// screen's scale is taken, else the largest there is, and the suffix gives the scale.
//
// Pictures from files are decoded when first drawn, not when made: the size comes from the
// file's header. Image views ask for the bitmap at the size they show it at, and a picture
// shown smaller than it is gets a decode of that size. Decoded bitmaps go through one cache
// bounded by bytes, the least recently used leaving first; a bitmap that something still holds
// (a picture on screen) stays alive and is found again, so it is never decoded twice.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coregraphics/CGImage.h"
#include "foundation/NSObject.h"

class CGImageSource;
class URL;

class UIImage : public NSObject {
public:
    VM_CLASS(UIImage, NSObject)

    UIImage() = default;  // an empty image: no bitmap, size zero
    // A scale of 0 (or below) takes the bitmap's own scale.
    explicit UIImage(CGImageRef cgImage, CGFloat scale = 0);
    // A picture in a file, decoded when first drawn; use named() or contentsOfFile().
    UIImage(std::string path, int widthPx, int heightPx, CGFloat scale);

    // From the main bundle; none when no variant exists or the file is not a picture (the
    // reason goes to the console). A name may carry its ".png".
    static std::shared_ptr<UIImage> named(const std::string& name);
    // The name it was asked for by (without ".png"); empty for a picture made otherwise.
    const std::string& name() const { return name_; }
    static std::shared_ptr<UIImage> contentsOfFile(const std::string& path);
    static std::shared_ptr<UIImage> fromData(const std::vector<uint8_t>& pngData,
                                             CGFloat scale = 1);

    // The whole picture, decoded on first use (empty when the file turns out to be damaged).
    const CGImageRef& cgImage() const;
    CGFloat scale() const { return scale_; }
    CGSize size() const;  // points
    // The bitmap to draw at about this many pixels: a decode of that size when the picture
    // is much larger, else the whole picture. Kept until another size is asked for.
    CGImageRef bitmapForPixelSize(int widthPx, int heightPx) const;
    // Makes, on threads side by side, the bitmaps these pictures will be asked for at these
    // sizes and do not have yet (a first screen full of pictures), so a frame waits for the
    // slowest picture rather than for all of them in turn. The bitmaps are the ones
    // bitmapForPixelSize (or cgImage, for a size it shows whole) would make. Main thread.
    struct PixelSizeRequest {
        const UIImage* image;
        int widthPx, heightPx;
    };
    static void prepareBitmaps(const std::vector<PixelSizeRequest>& requests);

    // ---- the decoded-picture cache ----------------------------------------------------------
    static void setDecodedCacheLimit(size_t bytes);
    static size_t decodedCacheLimit();
    // What the cache itself holds, in bytes of pixels; never above the limit.
    static size_t decodedCacheBytes();
    // Empties the cache (pictures still held elsewhere stay alive).
    static void clearDecodedCache();

    // ---- animated images ----------------------------------------------------------------------
    // An image that shows a list of pictures in turn, each for the same share of the duration,
    // looping; its own picture and size are the first one's. The list is kept as runs (a picture
    // and how many places in a row it takes), so a long list of repeats costs one entry a run.
    struct FrameRun {
        std::shared_ptr<UIImage> image;
        int64_t count = 1;
    };
    // None for an empty list or a duration that is not positive.
    static std::shared_ptr<UIImage> animatedImage(const std::vector<std::shared_ptr<UIImage>>& with,
                                                  double duration);
    static std::shared_ptr<UIImage> animatedImage(std::vector<FrameRun> runs, double duration);
    bool isAnimated() const { return !frameRuns_.empty(); }
    const std::vector<FrameRun>& frameRuns() const { return frameRuns_; }
    int64_t frameCount() const { return frameCount_; }
    // The whole list, repeats written out; empty for a still image.
    std::vector<std::shared_ptr<UIImage>> images() const;
    double duration() const { return duration_; }

    // ---- GIF ------------------------------------------------------------------------------------
    // One animated image from GIF data, each frame shown for its own delay: the delay is the
    // file's own (at least 0.1 s, and at most the 655.35 s a GIF can state), its weight the
    // delay x 500 truncated, each frame repeated weight / gcd times, and the duration the sum of
    // the weights / 500, so the image plays at the speed the file states. When the completion
    // slot holds a completion, every image made here schedules it on the main queue to run once
    // the image's duration after now. None when the data is no image source or has no frames.
    static std::shared_ptr<UIImage> gif(const std::vector<uint8_t>& data);
    // Reads a local file (other addresses give none: nothing here waits on a network).
    static std::shared_ptr<UIImage> gif(const URL& url);
    // "name.gif" of the main bundle. A name the bundle lacks gives none and leaves the slot as it
    // was; otherwise the completion (or its absence) goes into the slot first.
    static std::shared_ptr<UIImage> gif(const std::string& name, std::function<void()> completion);
    static std::shared_ptr<UIImage> animatedImageWithSource(
        const std::shared_ptr<CGImageSource>& source);
    // The greatest common divisor of the list; 1 for an empty one.
    static int64_t gcdForArray(const std::vector<int64_t>& array);
    // The longest delay a frame counts with: the largest a GIF can state.
    static constexpr double maxGifFrameDelay = 655.35;

private:
    // True when a bitmap of this size is made from the file rather than the whole picture shown.
    bool decodesSmaller(int widthPx, int heightPx) const;

    std::string path_;  // the file, for pictures decoded on demand
    std::string name_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    mutable CGImageRef cgImage_;
    mutable CGImageRef sized_;  // the last decode made for a shown size
    mutable bool failed_ = false;
    CGFloat scale_ = 1;
    std::vector<FrameRun> frameRuns_;
    int64_t frameCount_ = 0;
    double duration_ = 0;
};
