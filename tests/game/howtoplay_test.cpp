/*
 * Drives the How To Play screen through a running application in its two roles: the root of a
 * first launch, and a screen presented over another one as Settings does. A test launches a device
 * profile, gets the screen from onboarding() or openFromSettings(), acts on it by script or
 * directly, then reads the outlets, the window or the application's dump. The role decides what
 * leaving means: onboarding stores the set-up and replaces the root, while the presented screen
 * just goes away. The device profile decides whether Close is there too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/HowToPlayVC.h"
#include "kit/DeviceValues.h"
#include "kit/GenericButton.h"
#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIColor.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIWindow.h"

namespace {

class HowToPlayTest : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        DeviceValuesTestApi::forgetValues();
    }
    // A first launch on a device profile: How To Play is the onboarding root.
    void launch(const std::string& profile = "") {
        // Assigning the new harness alone would build it while the old one still lived; resetting
        // first keeps two applications from overlapping.
        app.reset();
        // The screen flags are taken once per process; each profile here is a new "device".
        DeviceValuesTestApi::forgetValues();
        DriverOptions options;
        options.device = profile;
        app = std::make_unique<AppHarness>(options);
        app->launch();
        app->wait(1);
    }
    // Null when the root is no navigation controller, its stack is empty or its first screen is
    // another one, so callers assert before using it.
    std::shared_ptr<HowToPlayVC> onboarding() const {
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(
            app->application()->keyWindow()->rootViewController());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<HowToPlayVC>(navigation->viewControllers().front());
    }
    // Opens the screen the way Settings does: in a navigation controller of its own,
    // presented, animated, over what is on screen.
    std::shared_ptr<HowToPlayVC> openFromSettings() {
        auto help = std::make_shared<HowToPlayVC>();
        help->initWithNibName("HowToPlayVC");
        // Set before presenting, so the flag is already false when the screen comes up.
        help->isFromOnboarding = false;
        app->application()->keyWindow()->rootViewController()->present(
            std::make_shared<UINavigationController>(help), true);
        app->wait(1);
        return help;
    }
    // No left item gives nullopt, so one comparison checks both that the button is there and what
    // it says.
    static std::optional<std::string> leftTitle(HowToPlayVC& screen) {
        auto item = screen.navigationItem()->leftBarButtonItem();
        if (!item) return std::nullopt;
        return item->title;
    }
    Any storedSetup() const { return app->dump()["settings"]["isAllSetup"]; }

    std::unique_ptr<AppHarness> app;
};

TEST_F(HowToPlayTest, CloseAndTheRoomierButtonComeOnlyOn667And736PointScreens) {
    struct Case {
        const char* profile;
        bool compact;  // 667 or 736 points tall
    };
    // The rule matches two heights and is no threshold: "se" is shorter than both and still gets
    // the plain layout.
    const Case cases[] = {{"se", false},    {"phone-667", true}, {"plus", true},
                          {"phone", false}, {"max", false},      {"tablet", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        launch(c.profile);
        auto screen = onboarding();
        ASSERT_TRUE(screen);
        EXPECT_EQ(leftTitle(*screen),
                  c.compact ? std::optional<std::string>("Close") : std::nullopt);
        // On "phone-667" this expects 50 below and 25 above the button; on "se", 24 and 16.
        EXPECT_EQ(screen->cnBottomOfGotIt->constant(), c.compact ? 50 : 24);
        EXPECT_EQ(screen->cnTopOfGotIt->constant(), c.compact ? 25 : 16);

        auto help = openFromSettings();
        EXPECT_EQ(leftTitle(*help), c.compact ? std::optional<std::string>("Close") : std::nullopt);
    }
}

TEST_F(HowToPlayTest, TheOnboardingRootHasALargeTitleAndTheConfirmButton) {
    launch();
    auto screen = onboarding();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isFromOnboarding);
    auto bar = app->dump()["navigationBar"];
    EXPECT_EQ(bar["title"], Any("How To Play"));
    EXPECT_EQ(bar["left"], Any(AnyList{}));
    EXPECT_TRUE(screen->navigationController()->navigationBar()->prefersLargeTitles());
    EXPECT_EQ(screen->btnGotIt->currentTitle(), std::optional<std::string>("GOT IT!"));
    ASSERT_TRUE(app->find("btnGotIt"));  // on screen, where a finger can reach it

    app->shot(testOutputPath("howtoplay-onboarding.png"));
    // This launch replaces the application, so `screen` above belongs to the old one and must not
    // be used from here on.
    launch("se");
    ASSERT_TRUE(app->find("btnGotIt"));
    app->shot(testOutputPath("howtoplay-onboarding-568.png"));
    launch("phone-667");
    app->shot(testOutputPath("howtoplay-onboarding-667.png"));
}

TEST_F(HowToPlayTest, ConfirmingOnboardingStoresTheSetupAndMovesToHome) {
    // On a 667-point screen "Close" does exactly what the confirm button does.
    for (const char* script : {"tap btnGotIt\nwait 1", "tap \"Close\"\nwait 1"}) {
        SCOPED_TRACE(script);
        launch("phone-667");
        // Holding the old root keeps its address from being reused, so the inequality below really
        // means a new root.
        auto before = app->application()->keyWindow()->rootViewController();
        app->runScript(script);
        EXPECT_EQ(storedSetup(), Any(true));
        EXPECT_NE(app->application()->keyWindow()->rootViewController(), before);
        auto screens = app->dump()["screens"];
        ASSERT_TRUE(screens.asList() && !screens.asList()->empty());
        EXPECT_EQ(screens.asList()->front()["stack"], Any(AnyList{"HomeVC"}));
    }
}

TEST_F(HowToPlayTest, OpenedFromSettingsBothWaysOnlyClose) {
    for (const char* script : {"tap btnGotIt\nwait 1", "tap \"Close\"\nwait 1"}) {
        SCOPED_TRACE(script);
        // A profile that has Close is needed here, or the second script would find nothing to tap.
        launch("plus");
        auto root = app->application()->keyWindow()->rootViewController();
        auto help = openFromSettings();
        ASSERT_EQ(app->topScreen(), help);
        app->runScript(script);
        // The root being topmost again means that nothing is presented over it any more.
        EXPECT_EQ(app->application()->keyWindow()->topPresentedController(), root);
        EXPECT_TRUE(storedSetup().isNone());
    }
}

TEST_F(HowToPlayTest, TheConfirmTitleColourIsWorkedOutOnceWhenTheViewLoads) {
    launch();
    auto screen = onboarding();
    ASSERT_TRUE(screen);
    auto atLoad = screen->btnGotIt->titleColor(UIControlStateNormal);
    app->application()->keyWindow()->setOrientation(UIInterfaceOrientation::landscapeLeft);
    // Forces the landscape layout now, so a colour recomputed during layout would show in the
    // comparison.
    app->application()->keyWindow()->layoutIfNeeded();
    EXPECT_EQ(screen->btnGotIt->titleColor(UIControlStateNormal), atLoad);
}

TEST_F(HowToPlayTest, TheConfirmClosureDoesNotKeepTheScreenAlive) {
    launch();
    std::weak_ptr<HowToPlayVC> gone;
    std::shared_ptr<GenericButton> button;
    {
        auto screen = std::make_shared<HowToPlayVC>();
        screen->initWithNibName("HowToPlayVC");
        screen->view();
        // The button outlives its screen here, which lets its action be fired once the screen is
        // gone.
        button = screen->btnGotIt.get();
        gone = screen;
    }
    EXPECT_TRUE(gone.expired());
    button->sendActions(UIControlEvents::touchUpInside);  // a tap after the screen went
    // Onboarding was never confirmed in this launch, so a stored value could only come from that
    // late tap.
    EXPECT_TRUE(storedSetup().isNone());
}

}  // namespace
