/*
 * Checks when an animation plays, where it stops and what it draws, with time moved by hand. The
 * first test launches the app through its harness; the others put a view on a bare window and
 * advance the main run loop themselves. Drawing is judged by rendering and reading one pixel's
 * alpha. The run loop, console and bundle path are shared by the process, so tests reset what they
 * use, and the one that swaps the bundle path puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "support/AppHarness.h"
#include "uikit/AnimationView.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

namespace {

// The alpha of the pixel at a point of the view, drawn at the scale.
int alphaAt(AnimationView& view, CGPoint point, double scale) {
    // The point is in view points and is scaled, then cut to whole pixels: {60, 30} at scale 3
    // reads pixel (180, 90). It must lie inside the view.
    ViewRenderer renderer;
    renderer.render(view, scale);
    return renderer.image()
        ->pixel(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale))
        .a;
}

TEST(AnimationViewTest, OnHomeItPlaysOnceWhenTheScreenAppearsThenTheScreenIsStill) {
    AppHarness app;
    app.set("isAllSetup", Any(true));
    app.launch();
    auto view = std::dynamic_pointer_cast<AnimationView>(app.find("animHello"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->hasAnimation());
    EXPECT_TRUE(view->isPlaying());
    size_t last = 0;
    for (int i = 0; i < 5; ++i) {
        app.wait(0.1);
        EXPECT_GT(view->currentFrame(), last);
        last = view->currentFrame();
    }
    // Half a second has already played, so one more full duration is sure to pass the end. The
    // view then rests on its last frame and does not rewind.
    app.wait(view->duration());
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(view->currentFrame(), view->totalFrames() - 1);

    // At rest: later frames of the window bring no new pixels.
    auto window = app.application()->keyWindow();
    ViewRenderer renderer;
    // The first render draws the window and sets what the second is compared with; false from the
    // second means nothing changed.
    renderer.render(*window);
    app.wait(5);
    EXPECT_FALSE(renderer.render(*window));
}

TEST(AnimationViewTest, PlaysEachTimeItComesOntoAWindowAndRestsOffIt) {
    RunLoop::main().reset();
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 200, 200});
    auto view = std::make_shared<AnimationView>();
    view->setFrame({0, 0, 120, 60});  // wider than the file: fitted, centred
    ASSERT_TRUE(view->setAnimation("home-hello"));
    EXPECT_FALSE(view->isPlaying());  // not on a window yet

    window->addSubview(view);
    EXPECT_TRUE(view->isPlaying());
    RunLoop::main().advance(0.3);
    const size_t midway = view->currentFrame();
    EXPECT_GT(midway, 0u);
    view->removeFromSuperview();
    EXPECT_FALSE(view->isPlaying());
    RunLoop::main().advance(2);
    EXPECT_EQ(view->currentFrame(), midway);
    // Leaving the window must also cancel the frame timer, not just freeze the picture.
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());

    window->addSubview(view);
    // Coming back starts over from frame 0, not from the frame where it was taken off.
    EXPECT_EQ(view->currentFrame(), 0u);
    RunLoop::main().advance(view->duration() + 0.1);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());

    // The card sits in the middle; the sides outside the fitted square stay clear, at any scale.
    for (double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        // In a 120 by 60 view the fitted square is 60 wide and spans x 30 to 90, so x 60 hits the
        // card and x 5 is outside it.
        EXPECT_GT(alphaAt(*view, {60, 30}, scale), 200);
        EXPECT_EQ(alphaAt(*view, {5, 30}, scale), 0);
    }
}

TEST(AnimationViewTest, AFileItCannotPlayIsRefusedWithOneLineAndDrawsNothing) {
    namespace fs = std::filesystem;
    const fs::path bundle = fs::temp_directory_path() / "velmoras-animation-test";
    fs::remove_all(bundle);
    fs::create_directories(bundle);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(bundle / (name + ".json")) << text;
    };
    write("not-json", "{ this is not");
    // Well-formed, but its first and last frame are both 0, so there is nothing to play.
    write("no-frames", R"({"v":"5.5.2","fr":30,"ip":0,"op":0,"w":10,"h":10,"layers":[]})");
    write("huge", std::string(AnimationView::maxFileBytes + 1, ' '));
    Bundle::setMainBundlePath(bundle.string());
    for (const char* name : {"missing", "not-json", "no-frames", "huge"}) {
        SCOPED_TRACE(name);
        Console::clear();
        RunLoop::main().reset();
        auto window = std::make_shared<UIWindow>(CGRect{0, 0, 100, 100});
        auto view = std::make_shared<AnimationView>();
        view->setFrame({0, 0, 100, 100});
        // On the window before the file is set, so an accepted animation would start at once and
        // the checks below would notice.
        window->addSubview(view);
        EXPECT_FALSE(view->setAnimation(name));
        EXPECT_FALSE(view->isPlaying());
        EXPECT_EQ(Console::lines().size(), 1u);
        EXPECT_EQ(alphaAt(*view, {50, 50}, 1), 0);
        EXPECT_FALSE(RunLoop::main().hasPendingTasks());
    }
    // The checks in the loop are EXPECTs, which do not return early, so a failed one still reaches
    // this restore.
    Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
    fs::remove_all(bundle);
}

}  // namespace
