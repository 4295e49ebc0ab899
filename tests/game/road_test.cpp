// The whole road through the application, as a player takes it: the first start with How To
// Play, home, a category, the set-up screen, a round played with the keyboard's tilts, the
// results, a new round, and home again. Then the three main screens on a small phone, a large
// phone and a tablet, written out as pictures for review.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "content/CategoryDataModel.h"
#include "foundation/UserDefaults.h"
#include "game/GameOverVC.h"
#include "game/GameVC.h"
#include "game/HomeVC.h"
#include "game/HowToPlayVC.h"
#include "game/StartVC.h"
#include "hosted/Analytics.h"
#include "kit/WindowValues.h"
#include "services/AnalyticsEvents.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIWindow.h"

namespace {

class RoadTest : public ::testing::Test {
protected:
    void TearDown() override { GameVC::setRandomSource(nullptr); }
    void start(const std::string& device = "") {
        DriverOptions options;
        options.device = device;
        app = std::make_unique<AppHarness>(options);
        // The first word of the pool every time, so a round's cards are known in advance.
        GameVC::setRandomSource([](size_t) { return size_t{0}; });
    }
    std::shared_ptr<UIViewController> rootScreen() const {
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(
            app->application()->keyWindow()->rootViewController());
        return navigation ? navigation->viewControllers().front() : nullptr;
    }
    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(app->topScreen());
    }
    // The prompt shows half a second after the round appears; its button starts the five-second
    // count, the first card follows, and tilts count from the round clock's first tick.
    std::shared_ptr<GameVC> startRound() {
        app->wait(1);
        auto round = top<GameVC>();
        if (!round) return nullptr;
        EXPECT_EQ(round->lblMainTitle->text(), "PLACE ON FOREHEAD");
        app->tap("btnStartGame");
        app->wait(6.2);
        return round;
    }
    static std::vector<bool> outcomes(const std::vector<std::shared_ptr<Question>>& answers) {
        std::vector<bool> out;
        for (const auto& q : answers) out.push_back(q->correct.value_or(false));
        return out;
    }
    static std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& e : Analytics::loggedEvents()) names.push_back(e.name);
        return names;
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(RoadTest, FirstStartToARoundToTheResultsToANewRoundAndHomeAgain) {
    start();
    app->launch();
    app->wait(1);

    // First start: How To Play is the root; confirming it stores the set-up and brings Home.
    ASSERT_TRUE(std::dynamic_pointer_cast<HowToPlayVC>(rootScreen()));
    app->tap("btnGotIt");
    app->wait(1);
    EXPECT_EQ(userDefaults().objectForKey(LocalSettingsKeys::isAllSetup), Any(true));
    auto firstHome = std::dynamic_pointer_cast<HomeVC>(rootScreen());
    ASSERT_TRUE(firstHome);
    const auto animals = appDelegate()->arrAllAffirmations.at(1);

    // A category, a 30-second round with the words shown.
    app->tap("item:1");
    app->wait(1);
    auto setup = top<StartVC>();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->lblTitle->text(), "ANIMALS");
    app->tap("btnMinus");
    EXPECT_EQ(setup->lblTime->text(), "00:30");
    app->tap("btnStart");
    auto round = startRound();
    ASSERT_TRUE(round);
    EXPECT_EQ(round->categoryObj, animals);
    const std::string firstCard = round->lblWord->text();
    EXPECT_EQ(firstCard, animals->arrAffirmations.front());
    EXPECT_TRUE(round->imgWord->image());

    // Hold Down: guessed; hold Up: passed; each answer takes two seconds to settle.
    for (const char* key : {"Down", "Up", "Down", "Down"}) {
        SCOPED_TRACE(key);
        app->key(key, 0.3);
        app->wait(2);
    }
    // The clock runs out; three seconds later the screens above the root go, and a second
    // after that the results come.
    app->wait(33);
    auto results = top<GameOverVC>();
    ASSERT_TRUE(results);
    EXPECT_EQ(outcomes(results->arrQuestions), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(results->arrQuestions.front()->question, std::optional<std::string>(firstCard));
    EXPECT_EQ(results->lblPoints->text(), "3");
    EXPECT_EQ(results->categoryObj, animals);
    EXPECT_EQ(results->currentTimeSeconds, 30);
    EXPECT_EQ(results->gamePlayCount, 1);
    EXPECT_FALSE(setup->presentingViewController());  // the set-up screen went with the round

    // A new round with the same settings, played with the device itself this time.
    app->tap("btnNewGame");
    auto second = startRound();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->categoryObj, animals);
    EXPECT_EQ(second->gameDuration, 30);
    EXPECT_TRUE(second->showWords);
    EXPECT_EQ(second->gamePlayCount, 2);
    app->tilt(-1, 0.3);
    app->wait(2);
    app->wait(33);
    auto secondResults = top<GameOverVC>();
    ASSERT_TRUE(secondResults);
    EXPECT_NE(secondResults, results);
    EXPECT_EQ(outcomes(secondResults->arrQuestions), (std::vector<bool>{false}));
    EXPECT_EQ(secondResults->lblPoints->text(), "0");
    EXPECT_EQ(secondResults->gamePlayCount, 2);

    // Home: a new home screen with the same categories.
    app->tap(
        "\x01"
        "Home");
    app->wait(1);
    auto home = std::dynamic_pointer_cast<HomeVC>(rootScreen());
    ASSERT_TRUE(home);
    EXPECT_NE(home, firstHome);
    EXPECT_EQ(app->topScreen(), home);
    EXPECT_EQ(home->arrCategories.at(1), animals);

    const std::vector<std::string> expected = {
        AnalyticsEvents::startButton,   AnalyticsEvents::startedGame,
        AnalyticsEvents::correctAnswer, AnalyticsEvents::passAnswer,
        AnalyticsEvents::correctAnswer, AnalyticsEvents::correctAnswer,
        AnalyticsEvents::timesUp,       AnalyticsEvents::newGameStarted,
        AnalyticsEvents::startedGame,   AnalyticsEvents::passAnswer,
        AnalyticsEvents::timesUp,
    };
    EXPECT_EQ(eventNames(), expected);
}

// Pictures of home, the set-up screen and a card, for a person to look at.
TEST_F(RoadTest, TheMainScreensOnASmallPhoneALargePhoneAndATablet) {
    for (const char* device : {"se", "max", "tablet"}) {
        SCOPED_TRACE(device);
        start(device);
        launchAtHome(*app);
        const std::string prefix = std::string("road-") + device + "-";
        app->shot(testOutputPath(prefix + "home.png"));

        app->tap("item:7");
        app->wait(1);
        ASSERT_TRUE(top<StartVC>());
        app->shot(testOutputPath(prefix + "setup.png"));

        app->tap("btnStart");
        auto round = startRound();
        ASSERT_TRUE(round);
        EXPECT_TRUE(round->imgWord->image());
        app->shot(testOutputPath(prefix + "card.png"));
        app.reset();
    }
}

}  // namespace
