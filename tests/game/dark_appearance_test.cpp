// The dark appearance reaches the platform's own panels and the drawn status bar.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storekit/SKStoreReviewPromptController.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "uikit/StatusBarView.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

namespace {

std::shared_ptr<StatusBarView> statusBar(const AppHarness& app) {
    for (const auto& v : app.application()->keyWindow()->subviews())
        if (auto bar = std::dynamic_pointer_cast<StatusBarView>(v)) return bar;
    return nullptr;
}

// Light text on a dark panel, or the other way round.
bool readsDark(const std::shared_ptr<UIView>& panel, const std::shared_ptr<UILabel>& text) {
    CGFloat r, g, b, a, tr, tg, tb, ta;
    if (!panel->backgroundColor()->getRed(r, g, b, a) || !text->textColor()->getRed(tr, tg, tb, ta))
        return false;
    return r + g + b < 0.9 && tr + tg + tb > 2.4;
}

std::shared_ptr<UILabel> firstLabel(const UIView& view) {
    for (const auto& v : view.subviews())
        if (auto l = std::dynamic_pointer_cast<UILabel>(v)) return l;
    return nullptr;
}

}  // namespace

TEST(DarkAppearanceTest, TheRatingAlertAndPromptFollowTheAppearance) {
    for (const char* device : {"se", "tablet"}) {
        DriverOptions options;
        options.device = device;
        options.appearance = "dark";
        AppHarness app(options);
        launchAtHome(app);
        app.tap("\x01HELP US");
        app.wait(1);
        auto alert = std::dynamic_pointer_cast<UIAlertController>(app.screens().back());
        ASSERT_TRUE(alert) << device;
        EXPECT_TRUE(readsDark(alert->panel(), firstLabel(*alert->panel()))) << device;
        app.shot(testOutputPath(std::string("alert-dark-") + device + ".png"));

        // Back to light while it is up: it changes with the system.
        app.appearance("light");
        EXPECT_FALSE(readsDark(alert->panel(), firstLabel(*alert->panel()))) << device;
        app.appearance("dark");
        app.tap("\x01no \xF0\x9F\x98\x9E");
        app.wait(1);

        auto prompt = std::make_shared<SKStoreReviewPromptController>();
        prompt->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
        app.topScreen()->present(prompt, false);
        app.wait(0);
        auto panel = prompt->closeButton()->superview();
        EXPECT_TRUE(readsDark(panel, firstLabel(*panel))) << device;
        app.shot(testOutputPath(std::string("prompt-dark-") + device + ".png"));
    }
}

// A screen's new answer to the status-bar question shows in the next frame, not at the next
// layout: home turns its status bar light as the system goes dark.
TEST(DarkAppearanceTest, TheStatusBarRedrawsWhenTheAnswerChanges) {
    AppHarness app;
    launchAtHome(app);
    auto bar = statusBar(app);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->drawsWhite());
    app.appearance("dark");
    app.wait(0.05);
    EXPECT_TRUE(bar->drawsWhite());
    app.appearance("light");
    app.wait(0.05);
    EXPECT_FALSE(bar->drawsWhite());
}
