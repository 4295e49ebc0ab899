// The round screen on the manual clock: the countdown, the round clock with its beeps and
// haptic taps, tilts and their feedback, the card pool, leaving early and the hand-over to the
// results screen.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <set>

#include "foundation/Bundle.h"
#include "game/RoundFixture.h"
#include "game/TimeFormat.h"
#include "support/AppHarness.h"
#include "support/CaseName.h"
#include "support/Printers.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

namespace {

constexpr const char* beep = "BeepTimer";

bool sameColour(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
    return a && b && a->isEqual(*b);
}

}  // namespace

class GameVCTest : public RoundFixture {};

TEST(TimeFormatTest, MinutesAndSecondsTwoDigitsEachHoursDropped) {
    EXPECT_EQ(minutesSecondsText(180), "03:00");
    EXPECT_EQ(minutesSecondsText(59), "00:59");
    EXPECT_EQ(minutesSecondsText(0), "00:00");
    EXPECT_EQ(minutesSecondsText(3600 + 61), "01:01");
}

// The whole 60-second round, second by second, from the start button to the results screen.
TEST_F(GameVCTest, SixtySecondRoundFromStartToResults) {
    auto game = presentRound(60, category({"Dog", "Owl", "Pizza"}));
    EXPECT_EQ(game->lblMainTitle->text(), "PLACE ON FOREHEAD");
    EXPECT_FALSE(game->viewWhiteBox->isHidden());
    EXPECT_FALSE(game->lblTapToContinue->isHidden());
    EXPECT_TRUE(isLandscape(window()->orientation()));
    EXPECT_EQ(appDelegate()->myOrientation, UIInterfaceOrientationMask::landscape());

    const double t0 = now();
    Console::clear();
    tap(*game->btnStartGameOutlet);
    EXPECT_EQ(eventTimes("started_game"), std::vector<double>{t0});
    EXPECT_TRUE(game->btnStartGameOutlet->isHidden());
    EXPECT_TRUE(game->lblTapToContinue->isHidden());
    EXPECT_FALSE(game->viewTimer->isHidden());
    EXPECT_EQ(game->lblTime->text(), "5");
    EXPECT_EQ(game->lblMainTitle->text(), "GET READY!");

    // Get ready: 4, 3, 2 beep; 1 plays the start sound; every tick taps.
    for (int k = 1; k <= 4; ++k) {
        advance(1);
        SCOPED_TRACE("countdown tick " + std::to_string(k));
        EXPECT_EQ(game->lblTime->text(), std::to_string(5 - k));
        EXPECT_EQ(soundsIn(beep, t0 + k, t0 + k + 0.5), k < 4 ? 1 : 0);
        EXPECT_EQ(soundsIn("StartGameSound", t0 + k, t0 + k + 0.5), k == 4 ? 1 : 0);
        EXPECT_EQ(tapsIn(t0 + k, t0 + k + 1), 1);
        EXPECT_EQ(game->lblMainTitle->text(), "GET READY!");
        EXPECT_FALSE(game->lblMainTitle->isHidden());
    }

    // The fifth tick starts the round in silence, with the whole length on the clock.
    advance(1);
    EXPECT_EQ(tapsIn(t0 + 5, t0 + 6), 1);
    EXPECT_EQ(soundsIn(beep, t0 + 5, t0 + 6), 0);
    EXPECT_TRUE(game->lblMainTitle->isHidden());
    EXPECT_EQ(game->lblTime->text(), "01:00");
    EXPECT_FALSE(game->imgWord->isHidden());
    EXPECT_FALSE(game->viewWordView->isHidden());
    EXPECT_EQ(game->lblWord->text(), game->selectedQuestion);
    EXPECT_FALSE(game->selectedQuestion.empty());
    EXPECT_EQ(consoleLines(), (std::vector<std::string>{"getReady", "getReady", "getReady",
                                                        "getReady", "getReady", "GAME STARTED"}));

    // The clock, tick by tick: the beeps quicken, the taps come from 00:07.
    for (int g = 59; g >= 0; --g) {
        const double t = t0 + 5 + (60 - g);
        advance(g == 59 ? 1.5 : 1);  // half a second past the tick: its delayed beeps are out
        SCOPED_TRACE("clock shows " + minutesSecondsText(g));
        EXPECT_EQ(game->lblTime->text(), minutesSecondsText(g));
        std::vector<double> offsets;  // beeps after the tick, in seconds
        if (g >= 31 && g % 2 == 0) offsets = {0};
        if (g >= 11 && g <= 30) offsets = {0};
        if (g >= 6 && g <= 10) offsets = {0, 0.2};
        if (g >= 2 && g <= 5) offsets = {0, 0.2, 0.4};
        EXPECT_EQ(soundsIn(beep, t, t + 0.5), static_cast<int>(offsets.size()));
        for (double o : offsets) EXPECT_EQ(soundsIn(beep, t + o, t + o + 0.01), 1) << o;
        EXPECT_EQ(tapsIn(t, t + 0.5), g <= 7 ? 1 : 0);
        if (g > 0) {
            EXPECT_EQ(soundsIn("GameOverVelmoras", t, t + 0.5), 0);
        }
    }

    // 65 s: time is up.
    const double timeUp = t0 + 65;
    EXPECT_EQ(soundsIn("GameOverVelmoras", timeUp, timeUp + 0.01), 1);
    EXPECT_EQ(eventTimes("times_up"), std::vector<double>{timeUp});
    EXPECT_FALSE(game->lblMainTitle->isHidden());
    EXPECT_EQ(game->lblMainTitle->text(), "TIME\u2019S UP!");
    EXPECT_TRUE(sameColour(game->lblMainTitle->textColor(), UIColor::systemRed()));
    EXPECT_TRUE(sameColour(game->viewMain->backgroundColor(), UIColor::systemRed()));
    EXPECT_TRUE(game->viewTimer->isHidden());
    EXPECT_TRUE(game->viewWordView->isHidden());
    EXPECT_TRUE(game->imgWord->isHidden());
    EXPECT_FALSE(game->motionManager);
    EXPECT_EQ(events(), (std::vector<std::string>{"started_game", "times_up"}));

    // 68 s: everything above the root goes at once and the interface turns to portrait.
    advance(2.4);
    EXPECT_TRUE(window()->rootViewController()->presentedViewController());
    advance(0.1);
    EXPECT_FALSE(window()->rootViewController()->presentedViewController());
    EXPECT_EQ(window()->orientation(), UIInterfaceOrientation::portrait);
    EXPECT_EQ(appDelegate()->myOrientation, UIInterfaceOrientationMask::portrait());

    // 69 s: the results screen comes over the root, in a navigation controller of its own.
    advance(0.9);
    EXPECT_FALSE(shownResults());
    advance(0.1);
    auto results = shownResults();
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->navigationController());
    EXPECT_EQ(results->gamePlayCount, 1);
    EXPECT_EQ(results->currentTimeSeconds, 60);
    EXPECT_EQ(results->categoryObj, game->categoryObj);
    EXPECT_TRUE(results->arrQuestions.empty());
    EXPECT_TRUE(results->showWords);

    // Nothing else sounded after the round.
    advance(10);
    EXPECT_EQ(soundTimes(beep).size(), 3u + 14u + 20u + 10u + 12u);
}

// A 30-second and a 180-second round: the beeps a tick gives, by the value the clock shows.
struct RoundLength {
    const char* name;
    int seconds;
    friend void PrintTo(const RoundLength& c, std::ostream* os) { *os << c.name; }
};

class BeepPatternTest : public GameVCTest, public ::testing::WithParamInterface<RoundLength> {};

TEST_P(BeepPatternTest, ByTheValueTheClockShows) {
    const int length = GetParam().seconds;
    auto game = roundAtFirstCard(length);
    EXPECT_EQ(game->lblTime->text(), minutesSecondsText(length));
    std::map<int, int> beeps;  // clock value -> beeps of its tick
    const double firstCard = now();
    advance(length + 0.5);
    for (int g = length - 1; g >= 0; --g) {
        const double tick = firstCard + (length - g);
        beeps[g] = soundsIn(beep, tick, tick + 0.5);
    }
    for (int g = length - 1; g >= 31; --g) EXPECT_EQ(beeps[g], g % 2 == 0 ? 1 : 0) << g;
    for (int g = std::min(30, length - 1); g >= 11; --g) EXPECT_EQ(beeps[g], 1) << g;
    for (int g = 10; g >= 6; --g) EXPECT_EQ(beeps[g], 2) << g;
    for (int g = 5; g >= 2; --g) EXPECT_EQ(beeps[g], 3) << g;
    EXPECT_EQ(beeps[1], 0);
    EXPECT_EQ(beeps[0], 0);
    if (length == 180) {
        EXPECT_EQ(beeps[179], 0);
        EXPECT_EQ(beeps[32], 1);
        EXPECT_EQ(beeps[31], 0);
        EXPECT_EQ(beeps[30], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, BeepPatternTest,
                         ::testing::Values(RoundLength{"ThirtySeconds", 30},
                                           RoundLength{"ThreeMinutes", 180}),
                         CaseName{});

// The start steps stop while the prompt's label is hidden: before the prompt the start button
// only logs and hides itself; a tap on the label afterwards starts the countdown.
TEST_F(GameVCTest, StartButtonBeforeThePromptStartsNothing) {
    auto game = presentRound(60, category({"Dog"}), true, 1, /*waitForPrompt=*/false);
    advance(0.4);  // the presentation has ended, the prompt is not up yet
    tap(*game->btnStartGameOutlet);
    EXPECT_EQ(events(), std::vector<std::string>{"started_game"});
    EXPECT_TRUE(game->btnStartGameOutlet->isHidden());
    advance(3);
    EXPECT_EQ(game->lblMainTitle->text(), "PLACE ON FOREHEAD");
    EXPECT_TRUE(game->viewTimer->isHidden());
    EXPECT_TRUE(consoleLines().empty());

    const double start = now();
    tap(*game->lblTapToContinue);
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"tap working"});
    EXPECT_EQ(game->lblMainTitle->text(), "GET READY!");
    EXPECT_EQ(game->lblTime->text(), "5");
    advance(5);
    EXPECT_EQ(game->lblTime->text(), "01:00");
    EXPECT_EQ(game->selectedQuestion, "Dog");
    EXPECT_EQ(soundsIn("StartGameSound", start + 4, start + 4.01), 1);
    EXPECT_EQ(events(), std::vector<std::string>{"started_game"});
}

// A tap on the label starts without an event and leaves the button; the button afterwards logs
// and hides itself and the countdown runs on undisturbed.
TEST_F(GameVCTest, TapOnThePromptThenTheStartButton) {
    auto game = presentRound(60, category({"Dog"}));
    const double start = now();
    tap(*game->lblTapToContinue);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(game->btnStartGameOutlet->isHidden());
    EXPECT_TRUE(game->lblTapToContinue->isHidden());
    advance(2);
    tap(*game->btnStartGameOutlet);
    EXPECT_EQ(eventTimes("started_game"), std::vector<double>{start + 2});
    EXPECT_TRUE(game->btnStartGameOutlet->isHidden());
    EXPECT_EQ(game->lblTime->text(), "3");
    advance(3);
    EXPECT_EQ(game->lblTime->text(), "01:00");
    EXPECT_EQ(consoleCount("getReady"), 5);
    EXPECT_EQ(soundTimes("StartGameSound"), std::vector<double>{start + 4});
}

TEST_F(GameVCTest, CancelledCountdownStandsStillAndTheScreenCanStillBeLeft) {
    auto game = presentRound(60, category({"Dog"}));
    tap(*game->lblTapToContinue);
    advance(2);
    game->cancelTimerButtonTapped(nullptr);
    advance(20);
    EXPECT_EQ(game->lblMainTitle->text(), "GET READY!");
    EXPECT_EQ(game->lblTime->text(), "3");
    EXPECT_TRUE(game->selectedQuestion.empty());
    EXPECT_EQ(consoleCount("getReady"), 2);

    tap(*viewNamed(game->view(), "btnBack"));
    advance(1);
    EXPECT_FALSE(window()->rootViewController()->presentedViewController());
    EXPECT_EQ(window()->orientation(), UIInterfaceOrientation::portrait);
}

// Leaving during the countdown: no card ever shows, nothing is recorded or handed over, and the
// interface is portrait again.
TEST_F(GameVCTest, LeavingDuringTheCountdownEndsEverything) {
    auto game = presentRound(60, category({"Dog"}));
    tap(*game->lblTapToContinue);
    advance(2);
    tap(*viewNamed(game->view(), "btnBack"));
    advance(1);
    EXPECT_FALSE(window()->rootViewController()->presentedViewController());
    EXPECT_EQ(window()->orientation(), UIInterfaceOrientation::portrait);
    EXPECT_EQ(appDelegate()->myOrientation, UIInterfaceOrientationMask::portrait());
    advance(80);
    EXPECT_TRUE(game->selectedQuestion.empty());
    EXPECT_TRUE(game->lblWord->text().empty());
    EXPECT_TRUE(game->arrAllQuestions.empty());
    EXPECT_EQ(consoleCount("GAME STARTED"), 0);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(shownResults());
    EXPECT_EQ(soundTimes(beep).size(), 2u);
}

// Leaving after time-out but before the hand-over: the hand-over finds no window and no results
// screen comes.
TEST_F(GameVCTest, LeavingBetweenTimeOutAndHandOverShowsNoResults) {
    auto game = roundAtFirstCard(3);
    advance(3);
    EXPECT_EQ(game->lblMainTitle->text(), "TIME\u2019S UP!");
    advance(1);
    tap(*viewNamed(game->view(), "btnBack"));
    advance(10);
    EXPECT_FALSE(window()->rootViewController()->presentedViewController());
    EXPECT_FALSE(shownResults());
}

// ---- tilts ----------------------------------------------------------------------------------

// The thresholds and the re-arm band: a first tilt, then a value held for 2.5 s (the lock has
// cleared by then), then a second tilt. The band reaches up to the guessed threshold but down
// only to -0.2.
struct TiltCase {
    const char* name;
    double first, between, second;
    std::vector<std::string> expected;
    friend void PrintTo(const TiltCase& c, std::ostream* os) { *os << c.name; }
};

class TiltThresholdTest : public GameVCTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltThresholdTest, AndTheAsymmetricReArmBand) {
    const TiltCase& c = GetParam();
    roundAtFirstCard(60);
    advance(1);  // the first clock tick starts the detector
    tilt(c.first, 0.1);
    tilt(c.between, 2.5);
    tilt(c.second, 0.1);
    tilt(0, 1.5);
    EXPECT_EQ(answerEvents(), c.expected);
}

const double kNotANumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Tilts, TiltThresholdTest,
    ::testing::Values(
        TiltCase{"Exactly055Guesses", 0.55, 0, 0, {"correct_answer"}},
        TiltCase{"ExactlyMinus055Passes", -0.55, 0, 0, {"pass_answer"}},
        TiltCase{"JustInsideBothThresholds", 0.5499, 0, -0.5499, {}},
        TiltCase{"Point5ReArmsAfterAGuess", 0.55, 0.5, 0.55, {"correct_answer", "correct_answer"}},
        TiltCase{"Exactly02ReArms", 0.55, 0.2, 0.55, {"correct_answer", "correct_answer"}},
        TiltCase{"ExactlyMinus02ReArms", -0.55, -0.2, -0.55, {"pass_answer", "pass_answer"}},
        TiltCase{"Minus01ReArmsAfterAPass", -0.55, -0.1, 1.0, {"pass_answer", "correct_answer"}},
        TiltCase{"Minus03DoesNotReArmAfterAPass", -0.55, -0.3, -0.55, {"pass_answer"}},
        TiltCase{"Minus03DoesNotReArmForAGuessEither", -0.55, -0.3, 0.55, {"pass_answer"}},
        TiltCase{"NotANumberChangesNothing", 0.55, kNotANumber, 0.55, {"correct_answer"}}),
    CaseName{});

// Each answer: the colour, the title, the sound and the event at once, the card hidden; one
// second later the record, a clear card area and the next card; the lock lasts two seconds.
struct AnswerCase {
    const char* name;
    double z;
    const char* title;
    std::shared_ptr<UIColor> (*colour)();
    const char* sound;
    const char* event;
    bool correct;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class AnswerFeedbackTest : public GameVCTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerFeedbackTest, ThenTheNextCard) {
    const AnswerCase& c = GetParam();
    GameVC::setRandomSource([](size_t) { return size_t{0}; });
    auto game = roundAtFirstCard(60, {"Dog", "Owl"});
    EXPECT_EQ(game->selectedQuestion, "Dog");
    advance(1);
    const double tiltAt = now() + 0.01;
    tilt(c.z, 0.5);
    EXPECT_EQ(eventTimes(c.event), std::vector<double>{tiltAt});
    EXPECT_EQ(soundsIn(c.sound, tiltAt, tiltAt + 0.01), 1);
    EXPECT_EQ(game->lblMainTitle->text(), c.title);
    EXPECT_FALSE(game->lblMainTitle->isHidden());
    EXPECT_TRUE(sameColour(game->viewMain->backgroundColor(), c.colour()));
    EXPECT_TRUE(sameColour(game->lblMainTitle->textColor(), c.colour()));
    EXPECT_TRUE(game->viewWordView->isHidden());
    EXPECT_TRUE(game->imgWord->isHidden());
    EXPECT_TRUE(game->arrAllQuestions.empty());

    tilt(0, 0.52);  // 1.01 s after the tilt
    EXPECT_EQ(answers(*game), (std::vector<std::pair<std::string, bool>>{{"Dog", c.correct}}));
    EXPECT_TRUE(game->lblMainTitle->isHidden());
    EXPECT_TRUE(sameColour(game->viewMain->backgroundColor(), UIColor::clear()));
    EXPECT_FALSE(game->imgWord->isHidden());
    EXPECT_FALSE(game->viewWordView->isHidden());
    EXPECT_EQ(game->lblWord->text(), "Owl");
    EXPECT_TRUE(game->stopMotionSensorOnGameOver);
    advance(1);
    EXPECT_FALSE(game->stopMotionSensorOnGameOver);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerFeedbackTest,
                         ::testing::Values(AnswerCase{"Guessed", 1, "CORRECT!",
                                                      &UIColor::systemGreen, "Correct",
                                                      "correct_answer", true},
                                           AnswerCase{"Passed", -1, "PASS", &UIColor::systemOrange,
                                                      "WrongOrNext", "pass_answer", false}),
                         CaseName{});

// Held screen down through the countdown: nothing until the first clock tick, then one answer
// at its first sample, and no more for as long as the device stays down.
TEST_F(GameVCTest, TiltHeldFromTheStartGivesOneAnswerAtTheFirstTick) {
    z = 1;
    auto game = roundAtFirstCard(60);
    EXPECT_TRUE(answerEvents().empty());
    const double firstCard = now();
    advance(6);
    EXPECT_EQ(eventTimes("correct_answer"), std::vector<double>{firstCard + 1.01});
    EXPECT_EQ(game->arrAllQuestions.size(), 1u);
}

// A tilt made while the lock holds is used up: after the lock ends nothing happens until the
// device comes back upright and is tilted again.
TEST_F(GameVCTest, LockSwallowsATiltUntilTheDeviceComesBackUpright) {
    roundAtFirstCard(60);
    advance(1);
    tilt(1, 0.5);
    tilt(0, 1.0);
    tilt(1, 2.0);  // from 1.5 s after the answer, held past the end of the lock
    EXPECT_EQ(eventTimes("correct_answer").size(), 1u);
    tilt(0, 0.5);
    tilt(1, 0.5);
    EXPECT_EQ(eventTimes("correct_answer").size(), 2u);
}

// Guessed, passed, guessed, then time runs out with a fourth card on screen.
TEST_F(GameVCTest, AnswersAreRecordedInOrderAndTheLastCardIsNot) {
    GameVC::setRandomSource([](size_t) { return size_t{0}; });
    auto game = roundAtFirstCard(12, {"Dog", "Owl", "Pizza", "Globe", "Moon"});
    advance(1);
    for (double zValue : {1.0, -1.0, 1.0}) {
        tilt(zValue, 0.2);
        tilt(0, 2.8);
    }
    EXPECT_EQ(game->selectedQuestion, "Globe");
    advance(10);
    EXPECT_EQ(game->lblMainTitle->text(), "TIME\u2019S UP!");
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Dog", true}, {"Owl", false}, {"Pizza", true}};
    EXPECT_EQ(answers(*game), expected);
    advance(4);
    auto results = shownResults();
    ASSERT_TRUE(results);
    ASSERT_EQ(results->arrQuestions.size(), 3u);
    EXPECT_EQ(results->arrQuestions[1], game->arrAllQuestions[1]);  // the same records
}

// An answer taken while the clock shows 00:02 is recorded at 00:01 and its next card stays; one
// taken at 00:01 shows its feedback, then "TIME'S UP!" replaces it and nothing is recorded.
TEST_F(GameVCTest, AnswersInTheLastTwoSeconds) {
    GameVC::setRandomSource([](size_t) { return size_t{0}; });
    auto game = roundAtFirstCard(3, {"Dog", "Owl", "Pizza"});
    advance(1);
    EXPECT_EQ(game->lblTime->text(), "00:02");
    tilt(1, 0.5);
    tilt(0, 0.51);
    EXPECT_EQ(game->lblTime->text(), "00:01");
    EXPECT_EQ(answers(*game), (std::vector<std::pair<std::string, bool>>{{"Dog", true}}));
    EXPECT_EQ(game->lblWord->text(), "Owl");
    EXPECT_TRUE(game->lblMainTitle->isHidden());
    advance(0.99);
    EXPECT_EQ(game->lblTime->text(), "00:00");
    EXPECT_EQ(game->lblMainTitle->text(), "TIME\u2019S UP!");

    SetUp();
    GameVC::setRandomSource([](size_t) { return size_t{0}; });
    game = roundAtFirstCard(3, {"Dog", "Owl", "Pizza"});
    advance(2);
    EXPECT_EQ(game->lblTime->text(), "00:01");
    tilt(1, 0.5);
    EXPECT_EQ(game->lblMainTitle->text(), "CORRECT!");
    EXPECT_EQ(events(), (std::vector<std::string>{"started_game", "correct_answer"}));
    advance(0.5);
    EXPECT_EQ(game->lblMainTitle->text(), "TIME\u2019S UP!");
    advance(0.5);
    EXPECT_TRUE(game->arrAllQuestions.empty());
    EXPECT_EQ(game->lblMainTitle->text(), "TIME\u2019S UP!");
    EXPECT_TRUE(sameColour(game->viewMain->backgroundColor(), UIColor::systemRed()));
    EXPECT_TRUE(game->imgWord->isHidden());
}

// ---- the card pool --------------------------------------------------------------------------

class CardPoolTest : public RoundFixture {
protected:
    std::shared_ptr<GameVC> loaded(std::shared_ptr<CategoryDataModel> cat) {
        auto game = std::dynamic_pointer_cast<GameVC>(
            UIStoryboard("Main").instantiateViewController("GameVC"));
        game->categoryObj = std::move(cat);
        game->view();
        return game;
    }
    static std::vector<std::string> deal(GameVC& game, int count) {
        std::vector<std::string> cards;
        for (int i = 0; i < count; ++i) cards.push_back(game.nextWord());
        return cards;
    }
    // Indices in the order given, then 0.
    static void scriptIndices(std::vector<size_t> indices) {
        auto queue = std::make_shared<std::vector<size_t>>(std::move(indices));
        GameVC::setRandomSource([queue](size_t) {
            if (queue->empty()) return size_t{0};
            size_t i = queue->front();
            queue->erase(queue->begin());
            return i;
        });
    }
};

// Every pass deals each entry once, a word listed twice twice; the pool refills only when a
// deal finds it empty.
TEST_F(CardPoolTest, EachPassDealsEveryEntryOnce) {
    for (const auto& words :
         {std::vector<std::string>{"Dog", "Owl", "Pizza"}, std::vector<std::string>{"Dog"},
          std::vector<std::string>{"Dog", "Owl", "Dog"}}) {
        auto engine = std::make_shared<std::mt19937>(7);
        GameVC::setRandomSource([engine](size_t bound) {
            return std::uniform_int_distribution<size_t>(0, bound - 1)(*engine);
        });
        auto game = loaded(category(words));
        auto sorted = words;
        std::sort(sorted.begin(), sorted.end());
        for (int pass = 0; pass < 10; ++pass) {
            auto cards = deal(*game, static_cast<int>(words.size()));
            std::sort(cards.begin(), cards.end());
            EXPECT_EQ(cards, sorted) << "pass " << pass;
        }
    }
}

TEST_F(CardPoolTest, LastWordOfAPassCanComeFirstInTheNext) {
    scriptIndices({0, 0, 0, 2});
    auto game = loaded(category({"Dog", "Owl", "Pizza"}));
    EXPECT_EQ(deal(*game, 4), (std::vector<std::string>{"Dog", "Owl", "Pizza", "Pizza"}));
}

TEST_F(CardPoolTest, NoCategoryOrNoWordsDealsEmptyCards) {
    for (auto cat : {std::shared_ptr<CategoryDataModel>(), category({})}) {
        auto game = loaded(cat);
        EXPECT_EQ(deal(*game, 3), (std::vector<std::string>{"", "", ""}));
    }
}

// Pictures are named after the word with each space an underscore, literally: two spaces give
// two underscores, case counts, and a word without a picture shows none (not the last one).
TEST_F(CardPoolTest, PictureIsNamedAfterTheWordSpaceForSpace) {
    namespace fs = std::filesystem;
    TearDown();
    const fs::path real = Bundle::main().bundlePath();
    const fs::path temp =
        fs::temp_directory_path() / ("velmoras-pictures-" + std::to_string(getpid()));
    fs::remove_all(temp);
    fs::create_directories(temp);
    // The real bundle, file by file, plus two pictures whose names have double underscores.
    for (const auto& entry : fs::recursive_directory_iterator(real)) {
        if (!entry.is_regular_file()) continue;
        const auto link = temp / fs::relative(entry.path(), real);
        fs::create_directories(link.parent_path());
        fs::create_symlink(entry.path(), link);
    }
    fs::copy_file(real / "images/cards/Alarm_Clock@3x.png", temp / "Alarm__Clock@3x.png");
    fs::copy_file(real / "images/cards/Owl@3x.png", temp / "Ice_Cream__Cone_X@3x.png");
    Bundle::setMainBundlePath(temp.string());
    SetUp();

    struct Case {
        std::string word;
        std::optional<std::string> picture;  // the file it must show, or none
    };
    const std::vector<Case> cases = {
        {"Alarm Clock", "Alarm_Clock"},
        {"Alarm  Clock", "Alarm__Clock"},
        {"Ice Cream  Cone X", "Ice_Cream__Cone_X"},
        {"alarm clock", std::nullopt},
        {"Alarm\tClock", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        GameVC::setRandomSource([](size_t) { return size_t{0}; });
        auto game = presentRound(60, category({"Owl", c.word}));
        tap(*game->lblTapToContinue);
        advance(5);
        ASSERT_GT(game->imgWord->image()->size().width, 0);  // the owl
        game->showNextWord();
        ASSERT_EQ(game->lblWord->text(), c.word);
        auto shown = game->imgWord->image();
        ASSERT_TRUE(shown);
        if (c.picture) {
            auto expected = UIImage::named(*c.picture);
            ASSERT_TRUE(expected);
            EXPECT_EQ(shown->size(), expected->size());
            EXPECT_GT(shown->size().width, 0);
        } else {
            EXPECT_EQ(shown->size().width, 0);  // an empty image, not the previous card's
        }
        game->dismiss(false);
        RunLoop::main().runUntilIdle();
    }
    TearDown();
    Bundle::setMainBundlePath(real.string());
    fs::remove_all(temp);
    SetUp();
}

// The line that tells desktop players which keys tilt shows only where no motion sensor is.
TEST_F(GameVCTest, TiltKeysLineOnlyWithoutASensor) {
    auto game = presentRound(60, category({"Dog"}));
    EXPECT_FALSE(game->lblTiltKeys->isHidden());
    TearDown();
    SetUp();
    backend().accelerometer = AccelerometerSample{0, 0, 0};
    game = presentRound(60, category({"Dog"}));
    EXPECT_TRUE(game->lblTiltKeys->isHidden());
}

// Pictures for review of every state a room sees, on the smallest phone, a phone with a notch
// and a tablet.
struct ScreenshotDevice {
    const char* name;
    const char* device;
    friend void PrintTo(const ScreenshotDevice& c, std::ostream* os) { *os << c.name; }
};

class RoundScreenshotTest : public GameVCTest,
                            public ::testing::WithParamInterface<ScreenshotDevice> {
protected:
    void SetUp() override {
        deviceProfile = GetParam().device;
        GameVCTest::SetUp();
    }
};

TEST_P(RoundScreenshotTest, EveryState) {
    const char* device = GetParam().device;
    GameVC::setRandomSource([](size_t) { return size_t{0}; });
    const std::string prefix = std::string("round-") + device + "-";
    auto game = presentRound(60, category({"Birthday Cake", "Penguin", "Hot Dog", "Globe"}));
    EXPECT_TRUE(app->writeScreenshot(testOutputPath(prefix + "1-prompt.png")));
    tap(*game->lblTapToContinue);
    advance(1);
    EXPECT_TRUE(app->writeScreenshot(testOutputPath(prefix + "2-get-ready.png")));
    advance(5);
    EXPECT_TRUE(app->writeScreenshot(testOutputPath(prefix + "3-card.png")));
    tilt(1, 0.5);
    EXPECT_TRUE(app->writeScreenshot(testOutputPath(prefix + "4-correct.png")));
    tilt(0, 2.5);
    tilt(-1, 0.5);
    EXPECT_TRUE(app->writeScreenshot(testOutputPath(prefix + "5-pass.png")));
    tilt(0, 55.6);  // just past the time-out
    EXPECT_EQ(game->lblMainTitle->text(), "TIME\u2019S UP!");
    EXPECT_TRUE(app->writeScreenshot(testOutputPath(prefix + "6-times-up.png")));
    advance(5);
    EXPECT_TRUE(shownResults());
    EXPECT_TRUE(app->writeScreenshot(testOutputPath(prefix + "7-results.png")));
}

INSTANTIATE_TEST_SUITE_P(Devices, RoundScreenshotTest,
                         ::testing::Values(ScreenshotDevice{"SmallestPhone", "se"},
                                           ScreenshotDevice{"PhoneWithANotch", "phone"},
                                           ScreenshotDevice{"Tablet", "tablet"}),
                         CaseName{});
