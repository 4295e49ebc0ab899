// The game's own screens drawn frame by frame as the program draws them, redrawing only what
// changed, against a full redraw of the same moment: home, the grid scrolling, the set-up sheet
// coming up, the round's cross-dissolve, its clock and its feedback. Frames are taken in the
// middle of transitions too, where alpha and transforms change every frame.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "backend/Backend.h"
#include "support/AppHarness.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

namespace {

// The first differing pixel, or an empty text when the frames are the same.
std::string firstDifference(const CGImage& a, const CGImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* ra = a.data() + static_cast<size_t>(y) * a.bytesPerRow();
        const uint8_t* rb = b.data() + static_cast<size_t>(y) * b.bytesPerRow();
        if (std::memcmp(ra, rb, static_cast<size_t>(a.width()) * 4) == 0) continue;
        for (int x = 0; x < a.width(); ++x)
            if (std::memcmp(ra + 4 * x, rb + 4 * x, 4) != 0)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return "";
}

TEST(DamageScreensTest, EveryFrameOfARoadMatchesAFullRedraw) {
    AppHarness app;
    app.set("isAllSetup", Any(true));
    app.launch();
    app.wait(2);
    auto window = app.application()->keyWindow();
    ASSERT_TRUE(window);

    ViewRenderer shown;  // the one renderer that follows the window, as the program's does
    int frame = 0;
    auto check = [&](const std::string& moment) {
        SCOPED_TRACE(moment);
        window->layoutIfNeeded();
        if (!shown.render(*window, 2)) return;
        ++frame;
        // The countdown and the clock change small parts of the screen.
        if (moment == "round-counting") {
            EXPECT_FALSE(shown.lastFrameWasFull()) << frame;
        }
        ViewRenderer full;
        full.setDamageTracking(false);
        ASSERT_TRUE(full.render(*window, 2));
        const std::string where = firstDifference(*shown.image(), *full.image());
        EXPECT_EQ(where, "") << "frame " << frame;
        if (!where.empty()) {
            shown.image()->writePNG(testOutputPath("damage-" + moment + "-damaged.png"));
            full.image()->writePNG(testOutputPath("damage-" + moment + "-full.png"));
        }
    };
    // Small steps of the clock, a frame after each, as the run loop would draw them.
    auto play = [&](const std::string& moment, double seconds, double step = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += step) {
            app.wait(step);
            check(moment);
            // One picture from the middle of each stretch, for review.
            if (t < seconds / 4 && t + step >= seconds / 4)
                shown.image()->writePNG(testOutputPath("damage-" + moment + "-mid.png"));
        }
    };

    auto grid = app.find("collThems");
    ASSERT_TRUE(grid);
    const CGRect onWindow = grid->convert(grid->bounds(), window.get());
    auto wheel = [&](double dy) {
        BackendEvent e{BackendEvent::Type::wheel};
        e.x = onWindow.midX();
        e.y = onWindow.midY();
        e.dy = dy;
        app.application()->handleEvent(e);
    };

    check("home");
    for (int notch = 0; notch < 4; ++notch) {
        wheel(-40);
        check("home-scrolled");
    }
    shown.image()->writePNG(testOutputPath("damage-home-scrolled.png"));
    wheel(160);
    check("home-back");

    app.tap("item:1");
    play("setup-coming-up", 1);
    shown.image()->writePNG(testOutputPath("damage-setup.png"));
    app.runScript("tap \"START\"\n");
    play("round-dissolving", 1);
    app.tap("lblTapToContinue");
    play("round-counting", 6, 0.25);
    app.key("Down", 0.3);
    play("round-feedback", 2, 0.1);
    shown.image()->writePNG(testOutputPath("damage-round.png"));

    EXPECT_GT(frame, 20);
}

}  // namespace
