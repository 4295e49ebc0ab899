// Presenting only the dirty rectangles of a frame: what lies outside them keeps the pixels of
// the frames before, what lies inside takes the new ones, and a frame of a new size is taken
// whole whatever it says is dirty. The same through the renderer and the window surface, and
// the last frame still shows after the window takes another size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backend/sdl/SDLBackend.h"

namespace {

TEST(SDLPresentTest, OnlyTheDirtyRectanglesOfAFrameAreTakenUp) {
    for (const char* path : {"renderer", "surface"}) {
        SCOPED_TRACE(path);
        setenv("VELMORAS_PRESENT", path, 1);
        SDLBackend backend;
        SDLBackendTestApi api(backend);
        constexpr int w = 200, h = 100;  // a window pixel for every frame pixel
        ASSERT_TRUE(backend.openWindow("Velmoras", w, h, 1)) << backend.lastError();
        unsetenv("VELMORAS_PRESENT");
        EXPECT_EQ(api.presentsToSurface(), std::string(path) == "surface");
        auto presentSized = [&](uint32_t argb, const std::vector<PixelRect>& dirty, int fw,
                                int fh) {
            std::vector<uint32_t> frame(static_cast<size_t>(fw) * fh, argb);
            backend.presentDirty(reinterpret_cast<const uint8_t*>(frame.data()), fw, fh, fw, dirty);
            return api.drawnCentrePixel();
        };
        auto present = [&](uint32_t argb, const std::vector<PixelRect>& dirty) {
            return presentSized(argb, dirty, w, h);
        };
        EXPECT_EQ(present(0xFF3366CCu, {}), 0xFF3366CCu);  // nothing said dirty: the whole frame
        EXPECT_EQ(present(0xFFCC9933u, {{90, 40, 20, 20}}), 0xFFCC9933u);  // over the centre
        EXPECT_EQ(present(0xFF22AA44u, {{0, 0, 20, 20}, {180, 80, 40, 40}}),
                  0xFFCC9933u);  // elsewhere (one reaching past the edge): the centre stays
        // A new size: all of it, though only a corner is said to have changed.
        EXPECT_EQ(presentSized(0xFF8844EEu, {{0, 0, 1, 1}}, 2 * w, 2 * h), 0xFF8844EEu);
        EXPECT_EQ(present(0xFF3366CCu, {{0, 0, 1, 1}}), 0xFF3366CCu);
        EXPECT_EQ(present(0xFF55AA11u, {{90, 40, 20, 20}}), 0xFF55AA11u);

        // The window made larger and of another shape: the kept frame, the last dirty
        // rectangles included, is shown again, scaled and letterboxed, without the game drawing.
        // (The offscreen driver's OpenGL surface keeps its first size, so only the window surface
        // can be read back then.)
        if (!api.presentsToSurface()) continue;
        api.setWindowSizeUnplaced(3 * w, h * 5 / 2);
        backend.pollEvents();
        EXPECT_EQ(api.drawnCentrePixel(), 0xFF55AA11u);
        auto info = backend.windowInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->drawableWidth, 3 * w);
    }
}

// A frame drawn straight into the window surface's memory: presented without a copy, the
// memory lent again while it holds the last frame, and the loan ended (the frame still shown)
// when the window takes another size, when another frame is presented over it and when the
// frame no longer fits the window one to one.
TEST(SDLPresentTest, FramesDrawnInTheLentSurfaceShowAndOutliveTheLoan) {
    setenv("VELMORAS_PRESENT", "surface", 1);
    SDLBackend backend;
    SDLBackendTestApi api(backend);
    constexpr int w = 200, h = 100;
    ASSERT_TRUE(backend.openWindow("Velmoras", w, h, 1)) << backend.lastError();
    unsetenv("VELMORAS_PRESENT");
    ASSERT_TRUE(api.presentsToSurface());
    EXPECT_FALSE(backend.lendFrame(2 * w, h));  // larger than the window: shown scaled

    auto fill = [](const FrameLoan& loan, uint32_t argb, const PixelRect& r) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                reinterpret_cast<uint32_t*>(
                    loan.pixels)[static_cast<size_t>(y) * loan.stridePx + x] = argb;
    };
    auto drawAndPresent = [&](const FrameLoan& loan, uint32_t argb, const PixelRect& r) {
        fill(loan, argb, r);
        backend.presentDirty(loan.pixels, w, h, loan.stridePx, {r});
        return api.drawnCentrePixel();
    };
    auto loan = backend.lendFrame(w, h);
    ASSERT_TRUE(loan);
    ASSERT_GE(loan->stridePx, w);
    EXPECT_EQ(drawAndPresent(*loan, 0xFF3366CCu, {0, 0, w, h}), 0xFF3366CCu);
    EXPECT_EQ(backend.lendFrame(w, h), loan);
    EXPECT_EQ(drawAndPresent(*loan, 0xFFCC9933u, {90, 40, 20, 20}), 0xFFCC9933u);
    EXPECT_EQ(drawAndPresent(*loan, 0xFF22AA44u, {0, 0, 20, 20}), 0xFFCC9933u);

    // Another window size: SDL makes a new surface; the frame is taken out of the old one first.
    api.setWindowSizeUnplaced(3 * w, h * 5 / 2);
    backend.pollEvents();
    EXPECT_FALSE(loan->lent);
    EXPECT_EQ(api.drawnCentrePixel(), 0xFFCC9933u);
    EXPECT_FALSE(backend.lendFrame(w, h));  // shown scaled now

    api.setWindowSizeUnplaced(w, h);
    backend.pollEvents();
    loan = backend.lendFrame(w, h);
    ASSERT_TRUE(loan);
    EXPECT_EQ(drawAndPresent(*loan, 0xFF55AA11u, {0, 0, w, h}), 0xFF55AA11u);

    // A frame from other pixels over it ends the loan; the next one is new memory.
    std::vector<uint32_t> other(static_cast<size_t>(w) * h, 0xFF8844EEu);
    backend.present(reinterpret_cast<const uint8_t*>(other.data()), w, h, w);
    EXPECT_FALSE(loan->lent);
    EXPECT_EQ(api.drawnCentrePixel(), 0xFF8844EEu);
    auto again = backend.lendFrame(w, h);
    ASSERT_TRUE(again);
    EXPECT_NE(again, loan);
    EXPECT_EQ(drawAndPresent(*again, 0xFF123456u, {90, 40, 20, 20}), 0xFF123456u);
}

}  // namespace
