/*
 * Keeps one program-wide stack of drawing contexts whose last entry is the current one. Beginning
 * an image context pushes an entry that owns its bitmap context, while UIGraphicsPushContext
 * pushes a borrowed pointer that the caller must keep alive. The two kinds close differently:
 * ending removes the topmost image entry even from beneath pushed ones, and popping acts only when
 * a pushed entry is on top. The stack has no lock.
 */
#include "uikit/UIGraphics.h"

#include <cmath>
#include <vector>

#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"

namespace {

struct Entry {
    std::unique_ptr<CGContext> owned;  // image contexts
    CGContextRef context = nullptr;
    bool isImageContext = false;
};

std::vector<Entry>& stack() {
    static std::vector<Entry> entries;
    return entries;
}

// Cairo refuses surfaces beyond this on either side.
constexpr double kMaxPixels = 32767;

}  // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
    if (scale <= 0) scale = UIScreen::main()->scale();
    Entry e;
    e.isImageContext = true;
    // Part pixels round up, so 10.5 points at scale 3 gives 32 pixels. The small subtraction
    // absorbs floating-point noise: 200.0000000001 stays 200 instead of becoming 201.
    double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
    if (size.width > 0 && size.height > 0 && w <= kMaxPixels && h <= kMaxPixels) {
        if (auto image = CGImage::create(static_cast<int>(w), static_cast<int>(h), scale)) {
            e.owned = std::make_unique<CGContext>(image);
            if (opaque) {
                e.owned->setFillColor(CGColor::create(0, 0, 0, 1));
                e.owned->fill({0, 0, size.width, size.height});
            }
            e.context = e.owned.get();
        }
    }
    // Moving the entry passes on ownership without relocating the CGContext, so the raw pointer
    // beside it stays valid, also when the vector grows.
    stack().push_back(std::move(e));
}

CGContextRef UIGraphicsGetCurrentContext() {
    return stack().empty() ? nullptr : stack().back().context;
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    if (stack().empty() || !stack().back().isImageContext || !stack().back().context)
        return nullptr;
    const auto& target = stack().back().context->targetImage();
    auto copy = target ? target->copy() : nullptr;
    if (!copy) return nullptr;
    return std::make_shared<UIImage>(copy, copy->scale());
}

void UIGraphicsEndImageContext() {
    auto& s = stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (it->isImageContext) {
            // A reverse iterator's base() lies one element past the one it refers to, hence the
            // step forward before converting.
            s.erase(std::next(it).base());
            return;
        }
    }
}

void UIGraphicsPushContext(CGContextRef context) {
    stack().push_back({nullptr, context, false});
}

void UIGraphicsPopContext() {
    auto& s = stack();
    if (!s.empty() && !s.back().isImageContext) s.pop_back();
}
