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
    // The pixels per point the window draws at (1x on a normal desktop window, whatever the
    // phone's scale): what pictures made only for the window's frames are made at. The phone's
    // scale until the application sets it; setMain resets it.
    CGFloat drawingScale() const { return drawingScale_ > 0 ? drawingScale_ : scale_; }
    void setDrawingScale(CGFloat scale) { drawingScale_ = scale; }

private:
    CGFloat width_ = 390, height_ = 844, scale_ = 3, drawingScale_ = 0;
};
