#include "kit/AppColors.h"

#include "coregraphics/CGContext.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"

namespace {
std::shared_ptr<UIColor> rgb(int r, int g, int b) {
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

std::shared_ptr<UIColor> gradientPatternColor(CGSize size) {
    // Whoever is drawing when we are called gets its context back as it was.
    CGContextRef outer = UIGraphicsGetCurrentContext();
    CGContextSaveGState(outer);
    struct Restore {
        CGContextRef context;
        ~Restore() { CGContextRestoreGState(context); }
    } restore{outer};

    if (size.width == 0 || size.height == 0) return nullptr;

    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    struct End {
        ~End() { UIGraphicsEndImageContext(); }
    } end;
    CGContextRef context = UIGraphicsGetCurrentContext();
    auto space = CGColorSpaceCreateDeviceRGB();
    auto gradient = CGGradientCreateWithColors(
        space, {gradientMagenta()->cgColor(), gradientBlue()->cgColor()});
    if (context && gradient) {
        CGContextDrawLinearGradient(context, gradient, {0, 0}, {0, size.height}, 0);
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    if (!image) return nullptr;
    return std::make_shared<UIColor>(image);
}
