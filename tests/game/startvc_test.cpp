/*
 * Tests the set-up screen between the home grid and a round: stepping the round length, closing,
 * spacing by device, handing the settings to the round, and showing a category. Most tests go
 * through openSetup(), which launches at home and taps the first tile, then press controls by
 * outlet name and read the screen's fields. Those that start a round fetch it with
 * presentedRound(). The category test instead loads the screen straight from its interface file,
 * so that it can supply categories the grid does not have.
 */
#include "game/StartVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "backend/headless/HeadlessBackend.h"
#include "content/CategoryDataModel.h"
#include "game/GameVC.h"
#include "game/HomeVC.h"
#include "hosted/Analytics.h"
#include "kit/ScreenHelpers.h"
#include "kit/WindowValues.h"
#include "services/AnalyticsEvents.h"
#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "support/Printers.h"
#include "uikit/InterfaceFile.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UISwitch.h"

namespace {

// A snapshot of the names in the order they were logged; events logged later do not appear in it.
std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (const auto& e : Analytics::loggedEvents()) names.push_back(e.name);
    return names;
}

class StartVCTest : public ::testing::Test {
protected:
    // A finished onboarding on the device, at home.
    void launchHome(const std::string& device = "") {
        // The old application must go before the next is launched; the assignment alone would
        // launch the new one first and destroy the old one after.
        app.reset();
        app = launchedAtHomeOn(device);
    }
    // The set-up screen of the grid's tile, opened by a tap.
    std::shared_ptr<StartVC> openTile(int item) {
        // Tiles count from zero, so openTile(0) taps "item:0". The wait lets the sheet arrive; if
        // another screen is on top by then, the result is null.
        app->tap("item:" + std::to_string(item));
        app->wait(1);
        return std::dynamic_pointer_cast<StartVC>(app->topScreen());
    }
    std::shared_ptr<StartVC> openSetup(const std::string& device = "") {
        launchHome(device);
        return openTile(0);
    }
    // The round the set-up screen presented, if any.
    static std::shared_ptr<GameVC> presentedRound(StartVC& setup) {
        // The round comes wrapped in a navigation controller of its own, so it takes two steps to
        // reach. With nothing presented the first cast yields null, and so does this function.
        auto navigation =
            std::dynamic_pointer_cast<UINavigationController>(setup.presentedViewController());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<GameVC>(navigation->viewControllers().front());
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(StartVCTest, RoundLengthStepsByThirtySecondsAndStopsAtItsBounds) {
    auto setup = openSetup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->lblTime->text(), "01:00");
    const auto eventsBefore = Analytics::loggedEvents().size();

    struct Press {
        const char* button;
        const char* shows;
        int64_t seconds;
    };
    // The presses build on each other from 60 seconds, so their order matters: four steps of 30
    // reach 180 and the fifth changes nothing, then five steps down reach 30 and the sixth changes
    // nothing.
    const Press presses[] = {
        {"btnPlus", "01:30", 90},   {"btnPlus", "02:00", 120},  {"btnPlus", "02:30", 150},
        {"btnPlus", "03:00", 180},  {"btnPlus", "03:00", 180},  // refused at the top
        {"btnMinus", "02:30", 150}, {"btnMinus", "02:00", 120}, {"btnMinus", "01:30", 90},
        {"btnMinus", "01:00", 60},  {"btnMinus", "00:30", 30},  {"btnMinus", "00:30", 30},
    };
    int n = 0;
    for (const auto& p : presses) {
        SCOPED_TRACE(std::string("press ") + std::to_string(++n) + " on " + p.button);
        app->tap(p.button);
        EXPECT_EQ(setup->lblTime->text(), p.shows);
        // The label and the number are checked separately, since the round is given the number
        // while the player sees the label.
        EXPECT_EQ(setup->currentTimeSeconds, p.seconds);
    }
    // Stepping is silent: no event, no sound.
    EXPECT_EQ(Analytics::loggedEvents().size(), eventsBefore);
    EXPECT_TRUE(app->backend().sounds.empty());
}

TEST_F(StartVCTest, CloseGoesHomeAndTheSameCategoryOpensAgainAtOneMinute) {
    auto setup = openSetup();
    ASSERT_TRUE(setup);
    // Two steps take the length to 120, so the 01:00 seen after reopening shows that the choice
    // was not carried over.
    app->tap("btnPlus");
    app->tap("btnPlus");
    const auto eventsBefore = Analytics::loggedEvents().size();

    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the C of "Close" would become part of the escape.
    app->tap(
        "\x01"
        "Close");
    app->wait(1);
    EXPECT_EQ(app->topScreen()->className(), "HomeVC");
    EXPECT_FALSE(setup->presentingViewController());
    EXPECT_EQ(Analytics::loggedEvents().size(), eventsBefore);

    auto again = openTile(0);
    ASSERT_TRUE(again);
    // `setup` is still held, so the two addresses can differ only if reopening made a new screen;
    // the category behind both is the same object.
    EXPECT_NE(again, setup);
    EXPECT_EQ(again->categoryObj, setup->categoryObj);
    EXPECT_EQ(again->lblTime->text(), "01:00");
    // From 60 a single step down reaches the floor.
    app->tap("btnMinus");
    EXPECT_EQ(again->lblTime->text(), "00:30");
    app->tap("btnMinus");
    EXPECT_EQ(again->lblTime->text(), "00:30");
}

TEST_F(StartVCTest, TheBottomSpacingGrowsOnlyOn667And736PointScreens) {
    // The interface file's own value, as a screen that has not run its set-up holds it.
    auto fresh = std::make_shared<StartVC>();
    auto tree = InterfaceFile::load("StartVC")->instantiate(fresh);  // holds the constraint
    const CGFloat fileValue = fresh->cnBottomOfLastView->constant();
    // If the file already held 50, the cases below could not tell a changed spacing from an
    // untouched one.
    ASSERT_NE(fileValue, 50);

    struct Case {
        const char* device;
        CGFloat expected;
    };
    // Phones on both sides of the two heights keep the file's value, so this is an exact match and
    // not "tall enough".
    const Case cases[] = {{"se", fileValue},    {"phone-667", 50},  {"plus", 50},
                          {"phone", fileValue}, {"max", fileValue}, {"tablet", fileValue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        auto setup = openSetup(c.device);
        ASSERT_TRUE(setup);
        EXPECT_EQ(setup->cnBottomOfLastView->constant(), c.expected);
    }
}

TEST_F(StartVCTest, StartHandsTheChosenSettingsToANewRound) {
    struct Case {
        bool wordsOn;
        int plusPresses;
        int64_t seconds;
    };
    // Each press adds 30 to the initial 60: three give 150, none leaves 60, and four give 180, the
    // upper bound.
    const Case cases[] = {{false, 3, 150}, {true, 0, 60}, {true, 4, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.wordsOn ? " s, words on" : " s, words off"));
        auto setup = openSetup();
        ASSERT_TRUE(setup);
        // The switch's initial state is not assumed: it is tapped only if it differs from the
        // case, and the assertion confirms the result.
        if (setup->switchDisplayWord->isOn() != c.wordsOn) app->tap("switchDisplayWord");
        ASSERT_EQ(setup->switchDisplayWord->isOn(), c.wordsOn);
        for (int i = 0; i < c.plusPresses; ++i) app->tap("btnPlus");

        // "start_button" goes out before the round exists.
        bool loggedFirst = false;
        // Looks at the log at the moment the round's view loads, because afterwards the names
        // alone could not show which came first.
        UIViewController::setLifecycleObserver([&](const UIViewController& vc, const char* what) {
            if (vc.className() == "GameVC" && std::string(what) == "viewDidLoad") {
                auto names = eventNames();
                loggedFirst = std::find(names.begin(), names.end(), AnalyticsEvents::startButton) !=
                              names.end();
            }
        });
        app->tap("btnStart");
        // The observer refers to the local `loggedFirst`, so it is removed before an assertion can
        // leave the test. The round's view therefore has to load during the tap itself, not during
        // the wait.
        UIViewController::setLifecycleObserver(nullptr);
        app->wait(1);

        auto round = presentedRound(*setup);
        ASSERT_TRUE(round);
        EXPECT_TRUE(loggedFirst);
        // A second in, the round is still waiting at its prompt, so the counter holds the full
        // length.
        EXPECT_EQ(round->gameCounter, c.seconds);
        EXPECT_EQ(round->gameDuration, c.seconds);
        EXPECT_EQ(round->showWords, c.wordsOn);
        EXPECT_EQ(round->gamePlayCount, 1);
        EXPECT_EQ(round->categoryObj, setup->categoryObj);
        EXPECT_TRUE(round->hidesBottomBarWhenPushed);
        EXPECT_EQ(round->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
        EXPECT_EQ(round->modalTransitionStyle, UIModalTransitionStyle::crossDissolve);
        // The set-up screen stays under the round.
        EXPECT_EQ(setup->navigationController()->presentedViewController(),
                  round->navigationController());
        const auto names = eventNames();
        // Each case launches afresh and expects one event, so the log must not carry over from the
        // case before.
        EXPECT_EQ(std::count(names.begin(), names.end(), AnalyticsEvents::startButton), 1);
    }
}

TEST_F(StartVCTest, TheRoundCoversTheWholeScreenOnATabletAndUsesTheDefaultOnAPhone) {
    struct Case {
        const char* device;
        UIModalPresentationStyle style;
    };
    const Case cases[] = {{"tablet", UIModalPresentationStyle::overFullScreen},
                          {"se", UIModalPresentationStyle::automatic},
                          {"max", UIModalPresentationStyle::automatic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        auto setup = openSetup(c.device);
        ASSERT_TRUE(setup);
        app->tap("btnStart");
        auto round = presentedRound(*setup);
        ASSERT_TRUE(round);
        // The style under test is that of the navigation controller around the round; the round
        // itself has its own style, checked in the test above.
        EXPECT_EQ(round->navigationController()->modalPresentationStyle, c.style);
    }
}

TEST_F(StartVCTest, TheCategoryShowsItsPictureTitleAndDescriptionOrNothingWhereItHasNone) {
    launchHome();
    // The categories come from the application delegate, so the launch has to come first.
    auto real = appDelegate()->arrAllAffirmations.at(7);
    // The title carries "(Locked)" on purpose: the screen is expected to show just "MYSTERY".
    auto noPicture = std::make_shared<CategoryDataModel>(
        "MYSTERY (Locked)", std::vector<std::string>{"x"}, "MYSTERY (Locked)", "Nothing to see.");
    struct Case {
        const char* name;
        std::shared_ptr<CategoryDataModel> category;
        std::string title, description;
        bool picture;
    };
    const Case cases[] = {
        {"a shipped category", real, "WATER ANIMALS", *real->description, true},
        {"a picture missing from the bundle", noPicture, "MYSTERY", "Nothing to see.", false},
        {"no category", nullptr, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto setup = loadFromNib<StartVC>();
        // The category has to be in place before view(), which loads the view and fills the labels
        // from it. A null category is allowed and leaves both texts empty.
        setup->categoryObj = c.category;
        setup->view();
        EXPECT_EQ(setup->lblTitle->text(), c.title);
        EXPECT_EQ(setup->lblDesc->text(), c.description);
        EXPECT_EQ(setup->imgCategory->image() != nullptr, c.picture);
        // The initial length does not depend on the category, not even on there being one.
        EXPECT_EQ(setup->lblTime->text(), "01:00");
    }
}

}  // namespace
