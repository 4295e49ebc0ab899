#pragma once
// Frames of the application's window as the screen would show them, for comparing moments of
// an animation: one render each, at the main screen's scale, kept as bytes.

#include <cmath>
#include <cstdint>
#include <vector>

#include "coregraphics/CGImage.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

struct WindowFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // premultiplied ARGB, row after row
};

inline WindowFrame captureFrame(UIWindow& window) {
    ViewRenderer renderer;
    renderer.render(window);
    WindowFrame f;
    const auto& image = renderer.image();
    if (!image) return f;
    f.width = image->width();
    f.height = image->height();
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* row = image->data() + static_cast<size_t>(y) * image->bytesPerRow();
        f.pixels.insert(f.pixels.end(), row, row + 4 * f.width);
    }
    return f;
}

// The mean difference per colour byte (0...255); large when the frames differ in size.
inline double frameDifference(const WindowFrame& a, const WindowFrame& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
    return sum / static_cast<double>(a.pixels.size());
}

// How far `mid` is from the even blend of `a` and `b`.
inline double distanceFromBlend(const WindowFrame& mid, const WindowFrame& a,
                                const WindowFrame& b) {
    if (mid.pixels.size() != a.pixels.size() || a.pixels.size() != b.pixels.size()) return 255;
    double sum = 0;
    for (size_t i = 0; i < mid.pixels.size(); ++i)
        sum += std::abs(mid.pixels[i] - (a.pixels[i] + b.pixels[i]) / 2.0);
    return sum / static_cast<double>(mid.pixels.size());
}
