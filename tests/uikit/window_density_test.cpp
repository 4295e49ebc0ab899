// The program's frames follow the window's own density, while pictures for review keep the
// phone's: a desktop window at one pixel a point gets a 390x844 frame, not a 1170x2532 one
// shrunk into it.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>

#include "backend/headless/HeadlessBackend.h"
#include "foundation/RunLoop.h"
#include "support/AppHarness.h"
#include "uikit/UIApplication.h"

namespace {

// Frames on the program's schedule (a backend that is not the plain headless one), in a
// window of the given density.
class DesktopWindowBackend : public HeadlessBackend {
public:
    explicit DesktopWindowBackend(double density)
        : HeadlessBackend([] { return RunLoop::main().now(); }), density_(density) {}
    std::string name() const override { return "desktop-window"; }
    double pixelsPerPoint() override { return density_; }

private:
    double density_;
};

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be = [&](int at) {
        return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 |
               uint32_t(h[at + 3]);
    };
    return {be(16), be(20)};
}

TEST(WindowDensityTest, FramesAreDrawnAtTheWindowsDensityAndPicturesAtThePhones) {
    for (double density : {1.0, 2.0}) {
        SCOPED_TRACE(density);
        auto owned = std::make_unique<DesktopWindowBackend>(density);
        auto& backend = *owned;
        Backend::install(std::move(owned));
        RunLoop::main().reset();
        auto app = UIApplication::launch(LaunchOptions{});  // the phone: 390x844 points at 3x
        app->renderIfNeeded();
        EXPECT_GT(backend.frameCount, 0);
        EXPECT_EQ(backend.frameWidth, int(390 * density));
        EXPECT_EQ(backend.frameHeight, int(844 * density));

        const std::string shot = testOutputPath("window-density.png");
        ASSERT_TRUE(app->writeScreenshot(shot));
        EXPECT_EQ(pngSize(shot), (std::pair<uint32_t, uint32_t>{1170, 2532}));
        UIApplication::terminateForTesting();
    }
    Backend::install(std::make_unique<HeadlessBackend>([] { return RunLoop::main().now(); }));
    RunLoop::main().reset();
}

}  // namespace
