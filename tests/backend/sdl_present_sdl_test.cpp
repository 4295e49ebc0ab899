// Presenting only the dirty rectangles of a frame: what lies outside them keeps the pixels of
// the frames before, what lies inside takes the new ones, and a frame of a new size is taken
// whole whatever it says is dirty.

#include <gtest/gtest.h>

#include <vector>

#include "backend/sdl/SDLBackend.h"

namespace {

TEST(SDLPresentTest, OnlyTheDirtyRectanglesOfAFrameAreTakenUp) {
    SDLBackend backend;
    SDLBackendTestApi api(backend);
    constexpr int w = 200, h = 100;  // a window pixel for every frame pixel
    ASSERT_TRUE(backend.openWindow("Velmoras", w, h, 1)) << backend.lastError();
    auto presentSized = [&](uint32_t argb, const std::vector<PixelRect>& dirty, int fw, int fh) {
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
}

}  // namespace
