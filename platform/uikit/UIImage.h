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
#include <memory>
#include <string>
#include <vector>

#include "coregraphics/CGImage.h"
#include "foundation/NSObject.h"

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

    // ---- the decoded-picture cache ----------------------------------------------------------
    static void setDecodedCacheLimit(size_t bytes);
    static size_t decodedCacheLimit();
    // What the cache itself holds, in bytes of pixels; never above the limit.
    static size_t decodedCacheBytes();
    // Empties the cache (pictures still held elsewhere stay alive).
    static void clearDecodedCache();

private:
    std::string path_;  // the file, for pictures decoded on demand
    int pixelWidth_ = 0, pixelHeight_ = 0;
    mutable CGImageRef cgImage_;
    mutable CGImageRef sized_;  // the last decode made for a shown size
    mutable bool failed_ = false;
    CGFloat scale_ = 1;
};
