// What a finger held on the game's controls shows: each looks different while held and as at
// rest once the finger slides off; the switch's thumb slides rather than jumps.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/Backend.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "support/WindowFrames.h"
#include "uikit/UIApplication.h"
#include "uikit/UISwitch.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

void touch(AppHarness& app, BackendEvent::Type type, CGPoint at) {
    BackendEvent e{type};
    e.x = at.x;
    e.y = at.y;
    app.application()->handleEvent(e);
    app.wait(0);
}

CGPoint centreOf(AppHarness& app, const std::string& target, bool quoted) {
    auto view = app.find(target, quoted);
    EXPECT_TRUE(view) << target;
    if (!view) return {};
    auto f = view->convert(view->bounds(), app.application()->keyWindow().get());
    return {f.midX(), f.midY()};
}

// Holds a finger on the target, then slides it off sideways (so nothing is tapped or dragged)
// and lifts it; the frames at rest, held and slid off.
struct Frames {
    WindowFrame rest, held, off;
};
Frames hold(AppHarness& app, const std::string& target, bool quoted = false) {
    auto& window = *app.application()->keyWindow();
    Frames f;
    f.rest = captureFrame(window);
    CGPoint at = centreOf(app, target, quoted);
    touch(app, BackendEvent::Type::touchDown, at);
    f.held = captureFrame(window);
    app.shot(testOutputPath("held-" + target + ".png"));
    CGPoint away{at.x < 200 ? at.x + 180 : at.x - 180, at.y};
    touch(app, BackendEvent::Type::touchMove, away);
    f.off = captureFrame(window);
    touch(app, BackendEvent::Type::touchUp, away);
    return f;
}

}  // namespace

TEST(PressFeedbackTest, HeldControlsShowTheirHighlightedLook) {
    AppHarness app;
    launchAtHome(app);
    struct Case {
        const char* target;
        bool quoted;
    };
    // A grid tile and a bar button on home.
    for (const Case& c : {Case{"item:1", false}, Case{"HELP US", true}}) {
        auto f = hold(app, c.target, c.quoted);
        EXPECT_GT(frameDifference(f.held, f.rest), 0.05) << c.target;
        EXPECT_LT(frameDifference(f.off, f.rest), 0.01) << c.target;
    }
    app.tap("item:1");
    app.wait(1);
    ASSERT_EQ(app.topScreen()->className(), "StartVC");
    // A picture button and the sheet's bar button.
    for (const Case& c : {Case{"btnPlus", false}, Case{"Close", true}}) {
        auto f = hold(app, c.target, c.quoted);
        EXPECT_GT(frameDifference(f.held, f.rest), 0.05) << c.target;
        EXPECT_LT(frameDifference(f.off, f.rest), 0.01) << c.target;
    }
    EXPECT_EQ(app.topScreen()->className(), "StartVC") << "sliding off taps nothing";

    auto toggle = std::dynamic_pointer_cast<UISwitch>(app.find("switchDisplayWord"));
    ASSERT_TRUE(toggle);
    bool wasOn = toggle->isOn();
    app.tap("switchDisplayWord");
    EXPECT_NE(toggle->isOn(), wasOn);
    app.wait(0.1);
    EXPECT_GT(toggle->thumbPosition(), 0.05);
    EXPECT_LT(toggle->thumbPosition(), 0.95);
    app.wait(0.5);
    EXPECT_EQ(toggle->thumbPosition(), toggle->isOn() ? 1.0 : 0.0);
}
