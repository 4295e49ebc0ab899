#pragma once
// The device's screen: its size in points and its pixels per point. The program sets it from the
// chosen device profile before the first window opens; tests set the profile they need.

#include <memory>

#include "coregraphics/CGGeometry.h"
#include "foundation/NSObject.h"

class UIScreen : public NSObject {
public:
    VM_CLASS(UIScreen, NSObject)

    static std::shared_ptr<UIScreen> main();
    // Portrait size in points and scale; a non-positive scale counts as 1.
    static void setMain(CGFloat widthPoints, CGFloat heightPoints, CGFloat scale);

    CGRect bounds() const { return {0, 0, width_, height_}; }
    CGFloat scale() const { return scale_; }
    CGRect nativeBounds() const { return {0, 0, width_ * scale_, height_ * scale_}; }

private:
    CGFloat width_ = 390, height_ = 844, scale_ = 3;
};
