#pragma once
// A picture with a size in points: a bitmap and its pixels per point. Images from the bundle come
// in up to three variants ("name.png", "name@2x.png", "name@3x.png"); the one made for the
// screen's scale is taken, else the largest there is, and the suffix gives the scale.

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

    // From the main bundle; none when no variant exists or the file is damaged (the reason goes
    // to the console). A name may carry its ".png". Decoded bitmaps are kept, so asking again
    // for the same file costs nothing.
    static std::shared_ptr<UIImage> named(const std::string& name);
    static std::shared_ptr<UIImage> contentsOfFile(const std::string& path);
    static std::shared_ptr<UIImage> fromData(const std::vector<uint8_t>& pngData,
                                             CGFloat scale = 1);

    const CGImageRef& cgImage() const { return cgImage_; }
    CGFloat scale() const { return scale_; }
    CGSize size() const;  // points

private:
    CGImageRef cgImage_;
    CGFloat scale_ = 1;
};
