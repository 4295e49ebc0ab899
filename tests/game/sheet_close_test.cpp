// Escape and a drag down close a screen only where a swipe would on the phone: the set-up sheet
// goes, the round (a sheet that turned full screen with the phone on its side) stays.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "uikit/UIViewController.h"

namespace {

struct Case {
    const char* what;
    std::function<void(AppHarness&)> close;
};

const Case closings[] = {
    {"Escape", [](AppHarness& app) { app.key("Escape"); }},
    {"a slow drag most of the way down",
     [](AppHarness& app) { app.drag("lblTitle", 0, 500, 0.5); }},
    {"a short flick", [](AppHarness& app) { app.drag("lblTitle", 0, 120, 0.05); }},
};

std::string top(const AppHarness& app) {
    return app.topScreen()->className();
}

void openSetUp(AppHarness& app) {
    launchAtHome(app);
    app.tap("item:1");
    app.wait(1);
    ASSERT_EQ(top(app), "StartVC");
}

}  // namespace

TEST(SheetCloseTest, TheSetUpSheetCloses) {
    for (const auto& c : closings) {
        AppHarness app;
        openSetUp(app);
        c.close(app);
        app.wait(1);
        EXPECT_EQ(top(app), "HomeVC") << c.what;
    }
}

TEST(SheetCloseTest, TheRoundCannotBeSwipedAway) {
    // The round's own title stands where the set-up screen's did; drag from there.
    const Case inRound[] = {
        {"Escape", [](AppHarness& app) { app.key("Escape"); }},
        {"a drag down", [](AppHarness& app) { app.drag("lblMainTitle", 0, 300, 0.3); }},
        {"a flick", [](AppHarness& app) { app.drag("lblMainTitle", 0, 200, 0.05); }},
    };
    for (const auto& c : inRound) {
        AppHarness app;
        openSetUp(app);
        app.tap("\x01START");
        app.wait(2);
        ASSERT_EQ(top(app), "GameVC");
        c.close(app);
        app.wait(1);
        EXPECT_EQ(top(app), "GameVC") << c.what;
        Any dump = app.dump();
        const std::string* orientation = dump["window"]["orientation"].asText();
        EXPECT_TRUE(orientation && *orientation == "landscape") << c.what;
    }
}

// On the tablet the round covers the whole screen from the start; Escape leaves it too.
TEST(SheetCloseTest, TheRoundStaysOnTheTablet) {
    DriverOptions options;
    options.device = "tablet";
    AppHarness app(options);
    openSetUp(app);
    app.tap("\x01START");
    app.wait(2);
    ASSERT_EQ(top(app), "GameVC");
    app.key("Escape");
    app.drag("lblMainTitle", 0, 300, 0.3);
    app.wait(1);
    EXPECT_EQ(top(app), "GameVC");
}

// A drag let go early springs the sheet back; it is still a sheet that Escape closes.
TEST(SheetCloseTest, AShortDragSpringsBack) {
    AppHarness app;
    openSetUp(app);
    app.drag("lblTitle", 0, 120, 0.4);
    app.wait(1);
    EXPECT_EQ(top(app), "StartVC");
    app.key("Escape");
    app.wait(1);
    EXPECT_EQ(top(app), "HomeVC");
}

// The set-up sheet over home, sliding in, at rest and under a finger, on a small phone, the
// default phone and the tablet, written out for review.
TEST(SheetCloseTest, ScreenshotsOfTheSetUpSheet) {
    for (const char* device : {"se", "phone", "tablet"}) {
        DriverOptions options;
        options.device = device;
        AppHarness app(options);
        launchAtHome(app);
        const std::string name = std::string("sheet-") + device;
        app.tap("item:1");
        app.wait(0.12);
        app.shot(testOutputPath(name + "-sliding.png"));
        app.wait(1);
        app.shot(testOutputPath(name + "-rest.png"));
        app.key("Escape");
        app.wait(0.15);
        app.shot(testOutputPath(name + "-going.png"));
        app.wait(1);
        EXPECT_EQ(top(app), "HomeVC") << device;
    }
}
