/*
 * Holds the palette as objects made once and shared, registers them by name at program start, and
 * draws the gradient colour on request. The palette functions return the same pointer on each
 * call, so callers can compare colours by identity, as GenericButton does. gradientPatternColor
 * takes its two end colours from that palette but returns a new colour each time.
 */
#include "kit/AppColors.h"

#include "coregraphics/CGContext.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"

namespace {
std::shared_ptr<UIColor> rgb(int r, int g, int b) {
    // Dividing by 255.0 keeps the fraction: 36 becomes about 0.141. An integer 255 would turn
    // every channel below 255 into 0.
    return std::make_shared<UIColor>(r / 255.0, g / 255.0, b / 255.0, 1.0);
}
}  // namespace

const std::shared_ptr<UIColor>& appTeal() {
    static const auto c = rgb(36, 123, 160);
    return c;
}
const std::shared_ptr<UIColor>& appBackgroundLight() {
    static const auto c = rgb(251, 247, 242);
    return c;
}
const std::shared_ptr<UIColor>& appTitleGrey() {
    static const auto c = rgb(88, 99, 104);
    return c;
}
const std::shared_ptr<UIColor>& gradientBlue() {
    static const auto c = rgb(32, 29, 219);
    return c;
}
const std::shared_ptr<UIColor>& gradientMagenta() {
    static const auto c = rgb(162, 12, 121);
    return c;
}

namespace {
// At start, as the classes the interface files name register themselves, so every file read
// finds the palette by name.
[[maybe_unused]] const bool namesRegistered = [] {
    // Calling the functions here, not reading global variables, makes this independent of
    // initialisation order: each colour is built by its first call, even during static
    // initialisation.
    UIColor::registerName("appTeal", appTeal());
    UIColor::registerName("appBackgroundLight", appBackgroundLight());
    UIColor::registerName("appTitleGrey", appTitleGrey());
    UIColor::registerName("gradientBlue", gradientBlue());
    UIColor::registerName("gradientMagenta", gradientMagenta());
    return true;
}();
}  // namespace

// The result is null when no image could be drawn, so a caller that needs a colour must size its
// element first.
std::shared_ptr<UIColor> gradientPatternColor(CGSize size) {
    auto space = CGColorSpaceCreateDeviceRGB();
    auto gradient = CGGradientCreateWithColors(
        space, {gradientMagenta()->cgColor(), gradientBlue()->cgColor()});
    // At the window's density; a screenshot at the phone's scale draws it again at that size.
    auto image =
        CGImage::drawn(size, UIScreen::main()->drawingScale(),
                       [gradient, height = size.height](CGContext& context) {
                           if (gradient) {
                               context.drawLinearGradient(gradient, {0, 0}, {0, height}, 0);
                           }
                       });
    if (!image) return nullptr;
    // Passing on the image's own scale keeps the pattern at its size in points, not in pixels.
    return std::make_shared<UIColor>(std::make_shared<UIImage>(image, image->scale()));
}
