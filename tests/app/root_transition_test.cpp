// Replacing the window's root is seen as a 0.6 s cross-dissolve: the old screen's picture fades
// out over the new one, and what the player sees before, in the middle and after is compared.

#include <gtest/gtest.h>

#include <memory>

#include "support/AppHarness.h"
#include "support/WindowFrames.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIWindow.h"

TEST(RootTransitionTest, ConfirmingHowToPlayDissolvesIntoHome) {
    AppHarness app;
    app.launch();  // the first start opens How To Play
    app.wait(1);
    auto& window = *app.application()->keyWindow();
    auto before = captureFrame(window);

    app.tap("btnGotIt");
    auto start = captureFrame(window);
    EXPECT_EQ(app.topScreen()->className(), "HomeVC") << "the new root is in place at once";
    app.wait(0.3);
    auto mid = captureFrame(window);
    app.shot(testOutputPath("root-dissolve-mid.png"));
    app.wait(0.4);
    auto after = captureFrame(window);
    app.wait(1);
    auto settled = captureFrame(window);

    EXPECT_LT(frameDifference(start, before), 0.5) << "the old screen is still what is seen";
    EXPECT_LT(frameDifference(after, settled), 0.5) << "once it is over only the new screen shows";
    EXPECT_GT(frameDifference(before, after), 10) << "the two screens must differ for the test";
    EXPECT_GT(frameDifference(mid, before), 3);
    EXPECT_GT(frameDifference(mid, after), 3);
    // Half way through, half of each.
    EXPECT_LT(distanceFromBlend(mid, before, after), 2);
}
