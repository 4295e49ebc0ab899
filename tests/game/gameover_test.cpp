// The results screen: the score, the list with its struck-through passes, the ways on (a new
// round, Home, SELECT NEW CARDS), the HELP US alert and the rating prompt rule.

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "game/RoundFixture.h"
#include "game/WordTblCell.h"
#include "kit/DeviceValues.h"
#include "services/AddressSettings.h"
#include "storekit/SKStoreReviewController.h"
#include "support/AppHarness.h"
#include "support/CaseName.h"
#include "support/Printers.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIColor.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITableView.h"

namespace {

using Records = std::vector<std::shared_ptr<Question>>;

// Takes optionals so that a test can leave out the word or the verdict; the pairs taken by
// records() cannot express either.
std::shared_ptr<Question> record(std::optional<std::string> word, std::optional<bool> correct) {
    auto q = std::make_shared<Question>();
    q->question = std::move(word);
    q->correct = correct;
    return q;
}

Records records(const std::vector<std::pair<std::string, bool>>& answers) {
    Records out;
    for (const auto& [word, correct] : answers) out.push_back(record(word, correct));
    return out;
}

}  // namespace

// Presents the results screen directly, without playing a round, so a test chooses the answers,
// the round count and the category itself. It builds on RoundFixture for the running application,
// the manual clock and the touch events.
class GameOverVCTest : public RoundFixture {
protected:
    // Both resets come before RoundFixture::SetUp because that call launches the application.
    // Device values kept from a test on another deviceProfile, or rating prompts already recorded,
    // would otherwise carry over into this one.
    void SetUp() override {
        DeviceValuesTestApi::forgetValues();
        SKStoreReviewController::clearRecord();
        RoundFixture::SetUp();
    }

    // As the round hands over: from its interface file, in a navigation controller of its own,
    // presented on the top-most screen.
    std::shared_ptr<GameOverVC> presentResults(Records answers, int64_t playCount = 1,
                                               std::shared_ptr<CategoryDataModel> cat = nullptr) {
        // The fields are filled before the screen is presented, so it appears with its data in
        // place. A null category is replaced by a small default one for tests that do not look at
        // it.
        auto results = loadFromNib<GameOverVC>();
        results->categoryObj = cat ? cat : category({"Dog", "Owl"});
        results->arrQuestions = std::move(answers);
        // These 30 seconds and the switched-off showWords are what
        // NewRoundCountsOneMoreAndHandsItOn expects to find in the round started from here.
        results->currentTimeSeconds = 30;
        results->showWords = false;
        results->gamePlayCount = playCount;
        auto nav = std::make_shared<UINavigationController>(results);
        topMostViewController(window()->rootViewController())->present(nav, true);
        // Lets the animated presentation run on the manual clock, so callers get a screen that is
        // ready for taps.
        advance(1);
        return results;
    }

    struct Row {
        std::string text;
        bool struck;
    };
    // Reads the rows back from the table's cells and not from arrQuestions, so it reports what the
    // user would see. It also checks that the text is white and that a strike covers the whole
    // word.
    static std::vector<Row> rows(GameOverVC& results) {
        std::vector<Row> out;
        auto& table = *results.tblWords;
        for (int64_t i = 0; i < table.numberOfRows(0); ++i) {
            auto cell = std::dynamic_pointer_cast<WordTblCell>(table.cellForRow({i, 0}));
            EXPECT_TRUE(cell) << "row " << i;
            // gtest's ASSERT macros need a void function, so a missing cell is reported by the
            // EXPECT above and skipped here before it can be dereferenced.
            if (!cell) continue;
            auto text = cell->lblTitle->attributedText();
            bool struck = false;
            // An empty word has no character at index 0 to ask for attributes, so its row counts
            // as not struck.
            if (text && text->length() > 0) {
                NSRange range;
                auto style =
                    text->attribute(NSAttributedString::Key::strikethroughStyle, 0, &range);
                // A word without the attribute gives no integer, and value_or turns that into 0,
                // which means not struck.
                struck = style.asInteger().value_or(0) == NSAttributedString::single;
                if (struck) {
                    // The range is the stretch from index 0 over which the style holds. For "Owl"
                    // it must be 3 long; a shorter one would mean a partly struck word.
                    EXPECT_EQ(range.length, text->length()) << "the whole word";
                }
            }
            EXPECT_TRUE(cell->lblTitle->textColor()->isEqual(*UIColor::white()));
            out.push_back({cell->lblTitle->text(), struck});
        }
        return out;
    }
};

// The score counts the guessed cards only; every record is a row of 35 points, in answer
// order, the cards not guessed struck through.
struct ScoreCase {
    const char* name;
    // Struck is the opposite of guessed: a record with correct set to true is expected in rows
    // with false.
    Records answers;
    const char* score;
    std::vector<std::pair<std::string, bool>> rows;  // text, struck
    // Defined as a friend inside the struct so that gtest finds it through the argument's type and
    // prints the case's name instead of its bytes. The other case structs do the same.
    friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }
};

class ScoreAndRowsTest : public GameOverVCTest, public ::testing::WithParamInterface<ScoreCase> {};

// With five answers of which three are guessed, the label reads "3" and the table is 5 * 35 = 175
// points high. With no answers it reads "0" and the height is 0.
TEST_P(ScoreAndRowsTest, InAnswerOrder) {
    const ScoreCase& c = GetParam();
    auto results = presentResults(c.answers);
    EXPECT_EQ(results->lblPoints->text(), c.score);
    EXPECT_EQ(results->heightOfTbl->constant(), 35.0 * static_cast<double>(c.answers.size()));
    // The constraint's constant is only a request; the bounds show that layout really gave the
    // table that height.
    EXPECT_EQ(results->tblWords->bounds().height(), 35.0 * static_cast<double>(c.answers.size()));
    std::vector<std::pair<std::string, bool>> shown;
    for (const auto& r : rows(*results)) shown.push_back({r.text, r.struck});
    EXPECT_EQ(shown, c.rows);
    for (int64_t i = 0; i < static_cast<int64_t>(c.answers.size()); ++i)
        EXPECT_EQ(results->tblWords->rectForRow({i, 0}).height(), 35);
    EXPECT_EQ(results->lblSelectNewCards->text(), "SELECT NEW CARDS");
}

// EmptyFields fixes what missing data means. A record without a verdict counts as not guessed, so
// "Hot Dog" is struck and adds nothing. A record without a word still scores when it was guessed
// and shows as an empty row, which makes the score "1".
INSTANTIATE_TEST_SUITE_P(
    Answers, ScoreAndRowsTest,
    ::testing::Values(
        ScoreCase{"NoAnswers", {}, "0", {}},
        ScoreCase{
            "GuessedPassedGuessedGuessedPassed",
            records(
                {{"Dog", true}, {"Owl", false}, {"Pizza", true}, {"Globe", true}, {"Moon", false}}),
            "3",
            {{"Dog", false}, {"Owl", true}, {"Pizza", false}, {"Globe", false}, {"Moon", true}}},
        ScoreCase{"AllGuessed",
                  records({{"Dog", true}, {"Owl", true}}),
                  "2",
                  {{"Dog", false}, {"Owl", false}}},
        ScoreCase{"EmptyFields",
                  {record("Hot Dog", std::nullopt), record(std::nullopt, true)},
                  "1",
                  {{"Hot Dog", true}, {"", false}}}),
    CaseName{});

// Cells come back from the reuse pool for other rows; a struck row's line never stays on the
// guessed row that gets its cell next.
TEST_F(GameOverVCTest, ReusedCellsNeverKeepAnEarlierStrike) {
    auto results = presentResults(records({{"Owl", false}, {"Dog", true}, {"Moon", false}}));
    // Cells are compared by address and as a set, because which row gets which cell from the pool
    // is not part of the rule.
    std::set<UITableViewCell*> before;
    for (const auto& cell : results->tblWords->visibleCells()) before.insert(cell.get());
    ASSERT_EQ(before.size(), 3u);

    // The same records in the other order, shown again through the same cells.
    std::reverse(results->arrQuestions.begin(), results->arrQuestions.end());
    // After the reversal the order is Moon, Dog, Owl. Replacing the middle record gives the
    // guessed row a new word too, so old text left in a cell would show up as well as an old
    // strike.
    results->arrQuestions[1] = record("Cat", true);
    results->tblWords->reloadData();
    // Makes the table fetch its cells now, so that the next lines do not look at the state before
    // the reload.
    window()->layoutIfNeeded();
    std::set<UITableViewCell*> after;
    for (const auto& cell : results->tblWords->visibleCells()) after.insert(cell.get());
    // Guards the point of the test: with newly made cells the strike checks below would pass
    // without any reuse having happened.
    EXPECT_EQ(after, before);

    auto shown = rows(*results);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Moon");
    EXPECT_TRUE(shown[0].struck);
    EXPECT_EQ(shown[1].text, "Cat");
    EXPECT_FALSE(shown[1].struck);
    EXPECT_EQ(shown[2].text, "Owl");
    EXPECT_TRUE(shown[2].struck);
}

// A long list is laid out whole and the screen scrolls to the buttons under it.
TEST_F(GameOverVCTest, LongListScrollsToTheButtons) {
    // The fixture has already launched on the default device when the body starts, and
    // deviceProfile is read only at launch. The application is therefore taken down and started
    // again on the small one; gtest's own TearDown later ends this second launch.
    TearDown();
    deviceProfile = "se";
    SetUp();
    std::vector<std::pair<std::string, bool>> many;
    for (int i = 0; i < 40; ++i) many.push_back({"Word " + std::to_string(i), i % 3 != 0});
    auto results = presentResults(records(many));
    // 40 rows of 35 points. All 40 cells exist at once because the table is as high as its content
    // and the surrounding scroll view does the scrolling.
    EXPECT_EQ(results->heightOfTbl->constant(), 1400);
    EXPECT_EQ(results->tblWords->visibleCells().size(), 40u);
    auto& scroll = *results->scrollResults;
    auto last = results->btnSelectNewCardsOutlet->frame();
    // Makes sure the button starts out below the visible part; otherwise the scrolling would prove
    // nothing.
    EXPECT_GT(last.maxY(), scroll.bounds().height());
    EXPECT_EQ(scroll.contentSize().height, last.maxY() + results->cnBottomOfLastView->constant());
    EXPECT_TRUE(app->writeScreenshot(testOutputPath("results-se-long-top.png")));

    // tap() sends a touch at the button's place in the window, so the button must be scrolled into
    // view to be hit.
    scroll.setContentOffset(scroll.maximumContentOffset());
    window()->layoutIfNeeded();
    EXPECT_TRUE(app->writeScreenshot(testOutputPath("results-se-long-bottom.png")));
    // The standard store outlives the test, but RoundFixture::SetUp stores a bool under this key
    // again before the next one.
    userDefaults().setValue(Any("not a flag"), LocalSettingsKeys::isAllSetup);
    tap(*results->btnSelectNewCardsOutlet);
    advance(1);
    // The results are gone only if the tap landed on the button, which shows that the end of the
    // scrolled content can be reached.
    EXPECT_FALSE(shownResults());
}

// The spacing under the last view grows to 50 points on 667-point-tall screens only.
struct SpacingCase {
    const char* name;
    const char* device;
    double expected;
    friend void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }
};

class BottomSpacingTest : public GameOverVCTest, public ::testing::WithParamInterface<SpacingCase> {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which launches the application with this profile.
        deviceProfile = GetParam().device;
        GameOverVCTest::SetUp();
    }
};

TEST_P(BottomSpacingTest, OnlyChangesOn667PointScreens) {
    auto results = presentResults(records({{"Dog", true}}));
    EXPECT_EQ(results->cnBottomOfLastView->constant(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Devices, BottomSpacingTest,
                         ::testing::Values(SpacingCase{"Phone667", "phone-667", 50},
                                           SpacingCase{"Plus", "plus", 30},
                                           SpacingCase{"Se", "se", 30}),
                         CaseName{});

// Only a stored whole number 3, 6, 9, 12 or 15 asks for the system rating prompt.
struct RatingCase {
    const char* name;
    // Held as an Any so that the kind of the stored value is part of the case, not just its
    // number.
    Any stored;
    bool asks;
    friend void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }
};

class RatingPromptTest : public GameOverVCTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingPromptTest, OnlyForTheFiveCounts) {
    // Stored before the screen is presented, since the prompt is expected as a result of
    // presenting it. The empty Any of the Absent case leaves the key without a value.
    userDefaults().setValue(GetParam().stored, LocalSettingsKeys::RateCountGameOver);
    presentResults({});
    EXPECT_EQ(SKStoreReviewController::promptTimes().size(), GetParam().asks ? 1u : 0u);
    // RoundFixture::SetUp does not reset this key, so a count left here could trigger the prompt
    // in later tests. The check above is an EXPECT, which lets this line run even when it fails.
    userDefaults().removeObjectForKey(LocalSettingsKeys::RateCountGameOver);
}

// 6 asks while 6.0 and "6" do not, so the kind has to be checked. Reading the count with
// integerForKey would not do, because it converts both of them to 6.
INSTANTIATE_TEST_SUITE_P(
    StoredCounts, RatingPromptTest,
    ::testing::Values(RatingCase{"Absent", Any(), false}, RatingCase{"Three", Any(3), true},
                      RatingCase{"Six", Any(6), true}, RatingCase{"Nine", Any(9), true},
                      RatingCase{"Twelve", Any(12), true}, RatingCase{"Fifteen", Any(15), true},
                      RatingCase{"Seven", Any(7), false}, RatingCase{"Zero", Any(0), false},
                      RatingCase{"SixAsText", Any("6"), false},
                      RatingCase{"SixAsAReal", Any(6.0), false},
                      RatingCase{"AFlag", Any(true), false}),
    CaseName{});

TEST_F(GameOverVCTest, HelpUsAlertOpensTheWriteReviewPageOnYesOnly) {
    auto results = presentResults(records({{"Dog", true}}));
    auto bar = results->navigationController()->navigationBar();
    EXPECT_EQ(bar->leftTitles(), std::vector<std::string>{"Home"});
    EXPECT_EQ(bar->rightTitles(), std::vector<std::string>{"HELP US"});
    EXPECT_EQ(bar->shownTitle(), "");

    // The refusing button goes first on the same results screen. Links are counted only after both
    // rounds, so a single opened link together with a working second alert covers both answers.
    for (const char* button : {"no \U0001F61E", "Yes \U0001F389"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(bar->tapButton("HELP US"));
        advance(1);
        auto alert =
            std::dynamic_pointer_cast<UIAlertController>(window()->topPresentedController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Share the love! \U0001F423");
        EXPECT_EQ(alert->message(),
                  "Rate Velmoras \u2B50\u2B50\u2B50\u2B50\u2B50 \nto get us to #1");
        EXPECT_EQ(alert->buttonTitles(),
                  (std::vector<std::string>{"no \U0001F61E", "Yes \U0001F389"}));
        if (std::string(button).starts_with("Yes")) {
            EXPECT_TRUE(app->writeScreenshot(testOutputPath("results-help-us-alert.png")));
        }
        ASSERT_TRUE(alert->tapButton(button));
        advance(1);
        // Either answer closes the alert and leads back to the very same results screen, not to a
        // new one.
        EXPECT_EQ(shownResults(), results);
    }
    // Stops here when the count is wrong, so that index 0 is not read from an empty list.
    ASSERT_EQ(app->openedURLs().size(), 1u);
    EXPECT_EQ(app->openedURLs()[0].url, writeReviewLinkLowerId());
    EXPECT_TRUE(events().empty());
}

// "Home" and "SELECT NEW CARDS" both have the root screen rebuilt (here How To Play, as the
// onboarding flag is not a flag) without an event and without dismissing first.
struct WayCase {
    const char* name;
    bool viaHome;  // the bar's Home, or the SELECT NEW CARDS button
    friend void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }
};

class WayHomeTest : public GameOverVCTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(WayHomeTest, RebuildsTheRoot) {
    auto results = presentResults(records({{"Dog", true}}));
    // Holding the old root keeps it alive, so the new one cannot be created at the same address
    // and the EXPECT_NE below really compares two objects.
    auto oldRoot = window()->rootViewController();
    // Set before the tap, because the stored value decides which screen the rebuilt root shows.
    userDefaults().setValue(Any("not a flag"), LocalSettingsKeys::isAllSetup);
    if (GetParam().viaHome) {
        ASSERT_TRUE(results->navigationController()->navigationBar()->tapButton("Home"));
    } else {
        tap(*results->btnSelectNewCardsOutlet);
    }
    advance(1);
    auto root = std::dynamic_pointer_cast<UINavigationController>(window()->rootViewController());
    ASSERT_TRUE(root);
    EXPECT_NE(root, oldRoot);
    EXPECT_EQ(root->topViewController()->className(), "HowToPlayVC");
    EXPECT_FALSE(shownResults());
    EXPECT_TRUE(events().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, WayHomeTest,
                         ::testing::Values(WayCase{"Home", true}, WayCase{"SelectNewCards", false}),
                         CaseName{});

// The sheet cannot be closed from outside (Escape stands for the swipe down).
TEST_F(GameOverVCTest, SheetCannotBeSwipedAway) {
    auto results = presentResults({});
    EXPECT_TRUE(results->isModalInPresentation);
    auto presentation = results->navigationController()->presentationController();
    // The delegate is held weakly and must be locked to be used. A null result would mean that
    // nobody is there to refuse the dismissal.
    auto delegate = presentation->delegate.lock();
    ASSERT_TRUE(delegate);
    EXPECT_FALSE(delegate->presentationControllerShouldDismiss(*presentation));
    // The flag and the delegate's answer are only settings; the key event goes through the
    // application's normal handling and shows that they are obeyed.
    app->handleEvent({BackendEvent::Type::keyDown, 0, 0, 0, 0, "Escape"});
    advance(1);
    EXPECT_EQ(shownResults(), results);
}

// A new round keeps the settings, counts one more round, comes over the results screen
// unwrapped, and hands the count on to its own results screen, which replaces this one.
TEST_F(GameOverVCTest, NewRoundCountsOneMoreAndHandsItOn) {
    auto cat = category({"Dog", "Owl"});
    // Starts from a count of 2, so the 3 expected below can only come from adding one and not from
    // a default of 1.
    auto results = presentResults(records({{"Dog", true}}), 2, cat);
    EXPECT_TRUE(app->writeScreenshot(testOutputPath("results-phone.png")));
    tap(*results->btnNewGameOutlet);
    EXPECT_EQ(events(), std::vector<std::string>{"New_Game_Started"});
    // Looked up before the clock moves: the event is logged and the round presented by the tap
    // itself.
    auto game = std::dynamic_pointer_cast<GameVC>(
        results->navigationController()->presentedViewController());
    ASSERT_TRUE(game);
    // No navigation controller around the round, unlike presentRound in the fixture, which wraps
    // it in one.
    EXPECT_FALSE(game->navigationController());
    EXPECT_EQ(game->gameCounter, 30);
    EXPECT_EQ(game->gameDuration, 30);
    EXPECT_EQ(game->categoryObj, cat);
    EXPECT_FALSE(game->showWords);
    EXPECT_EQ(game->gamePlayCount, 3);
    EXPECT_TRUE(game->hidesBottomBarWhenPushed);
    EXPECT_EQ(game->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
    EXPECT_EQ(game->modalTransitionStyle, UIModalTransitionStyle::crossDissolve);

    advance(1);
    EXPECT_TRUE(game->viewWordView->isHidden());
    tap(*game->lblTapToContinue);
    // 5 seconds bring up the first card, as in roundAtFirstCard, and 30 are the round itself. The
    // remaining 5 leave time for its end and for the next results screen to appear.
    advance(5 + 30 + 4 + 1);
    auto next = shownResults();
    ASSERT_TRUE(next);
    EXPECT_NE(next, results);
    EXPECT_EQ(next->gamePlayCount, 3);
    EXPECT_EQ(next->categoryObj, cat);
    // Being presented by the root shows that the new results took the place of the old ones.
    // Stacked on top of them, they would have the earlier screens as their presenter, and each
    // further round would add another layer.
    EXPECT_EQ(next->navigationController()->presentingViewController(),
              window()->rootViewController());
}
