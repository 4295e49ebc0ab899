// The Settings screen: how it opens and closes, and what each option row does.

#include "game/HowToPlayVC.h"
#include "services/AddressSettings.h"
#include "settings/GeneralVC.h"
#include "settings/ProfileVC.h"
#include "settings/SettingsFixture.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"

namespace {

// Opens Settings from Home, closes it again and taps its rows, checking which screen is then on
// top and how many are stacked. Home alone counts as one screen, Settings over it as two. Rows are
// found by tag: 1 opens General, 2 the store's review page outside the app, 3 the help screen.
// Comparing the Settings object before and after a row's screen shows that the same one comes
// back, not a new one.
class ProfileTest : public SettingsFixture {};

TEST_F(ProfileTest, OpensFromTheGearInItsOwnNavigationControllerWithLargeTitleAndDone) {
    for (const char* device : {"se", "tablet"}) {
        for (const char* appearance : {"light", "dark"}) {
            SCOPED_TRACE(std::string(device) + " " + appearance);
            launch({device, appearance});
            openSettings();
            auto screen = top<ProfileVC>();
            ASSERT_TRUE(screen);
            auto navigation = screen->navigationController();
            ASSERT_TRUE(navigation);
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
            EXPECT_EQ(navigation->presentingViewController(), app->screens().front());
            EXPECT_EQ(screen->title(), "Settings");
            EXPECT_TRUE(navigation->navigationBar()->prefersLargeTitles());
            auto done = screen->navigationItem()->leftBarButtonItem();
            ASSERT_TRUE(done);
            EXPECT_EQ(done->title, std::optional<std::string>("Done"));
            shot(std::string("settings-") + device + "-" + appearance + ".png");
        }
    }
}

TEST_F(ProfileTest, BothDoneButtonsCloseTheScreenAndHomeShowsAgain) {
    launch();
    openSettings();
    tapLeftBarButton();
    EXPECT_EQ(topClass(), "HomeVC");
    EXPECT_EQ(screenCount(), 1u);

    openSettings();
    // Held weakly, as a shared pointer here would keep the screen alive and the expired check at
    // the end could never succeed.
    std::weak_ptr<ProfileVC> settings = top<ProfileVC>();
    // Mid-way the sheet is still sliding away: the dismissal is animated.
    app->tap("btnDone");
    EXPECT_EQ(screenCount(), 2u);
    app->wait(1);
    EXPECT_EQ(topClass(), "HomeVC");
    EXPECT_EQ(screenCount(), 1u);
    EXPECT_TRUE(settings.expired()) << "nothing of the screen survives";
}

TEST_F(ProfileTest, GeneralAndHowToPlayOpenOnTopAndLeaveSettingsAsItWas) {
    launch();
    openSettings();
    auto settings = top<ProfileVC>();
    app->tap("tag:1");
    app->wait(1);
    auto general = top<GeneralVC>();
    ASSERT_TRUE(general);
    EXPECT_EQ(general->navigationController()->viewControllers().size(), 1u);
    // General gets its own navigation controller, presented over the one Settings lives in and not
    // pushed onto it, so leaving General uncovers Settings unchanged.
    EXPECT_EQ(general->navigationController()->presentingViewController(),
              settings->navigationController());
    tapLeftBarButton();
    EXPECT_EQ(top<ProfileVC>(), settings);

    app->tap("tag:3");
    app->wait(1);
    auto help = top<HowToPlayVC>();
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->isFromOnboarding);
    // In help mode the confirm button only closes it; onboarding is not run again.
    app->tap("btnGotIt");
    app->wait(1);
    EXPECT_EQ(top<ProfileVC>(), settings);
    EXPECT_EQ(*app->dump()["settings"]["isAllSetup"].asFlag(), true);
}

TEST_F(ProfileTest, TheReviewRowOpensTheStorePageOutsideAndSettingsStays) {
    launch();
    openSettings();
    auto settings = top<ProfileVC>();
    app->tap("tag:2");
    app->wait(1);
    const auto& opened = app->application()->openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    // Written out in full and not built from the constants, so a change to the store address or
    // the app's number shows up here.
    EXPECT_EQ(opened[0].url, "https://apps.example.com/app/ID7350418269?action=write-review");
    EXPECT_EQ(top<ProfileVC>(), settings);
    EXPECT_EQ(screenCount(), 2u);
}

TEST_F(ProfileTest, TagsOutsideOneToThreeDoNothing) {
    launch();
    openSettings();
    auto settings = top<ProfileVC>();
    for (int tag : {0, 4, 7, -1, 101}) {
        SCOPED_TRACE(tag);
        // The handler is called directly, so a tag can be tried whether or not a button on the
        // screen has it. 4 and 7 are rows of General, which has its own handler for them.
        settings->btnProfileOptionsClicked(buttonTagged(tag));
        app->wait(1);
        EXPECT_EQ(top<ProfileVC>(), settings);
        EXPECT_EQ(screenCount(), 2u);
        EXPECT_TRUE(app->application()->openedURLs().empty());
    }
}

}  // namespace
