// The round is played across a room: on every screen the card's picture and word fill the
// card, the picture takes the whole card when words are off, and the get-ready number is
// larger than its title. Pictures of the small phone and the tablet go to the test output.

#include <string>

#include "RoundFixture.h"
#include "backend/DeviceProfile.h"
#include "support/AppHarness.h"
#include "uikit/UIFont.h"
#include "uikit/UIImageView.h"

namespace {

class RoundLayoutTest : public RoundFixture {};

CGRect inWindow(UIView& view) {
    return view.convert(view.bounds(), nullptr);
}

double drawnSize(UILabel& label) {
    return label.fontFitting(label.bounds().size)->pointSize();
}

TEST_F(RoundLayoutTest, PictureWordAndCountdownFillTheScreenOnEveryProfile) {
    for (const auto& profile : DeviceProfile::all()) {
        for (bool words : {true, false}) {
            const std::string what = profile.name + (words ? " words" : " no-words");
            SCOPED_TRACE(what);
            app = UIApplication::launch(LaunchOptions{profile.name});
            // The longest word of the shipped cards, then a short one.
            auto game = presentRound(60, category({"Playing Video Games", "Dog"}), words);
            GameVC::setRandomSource([](size_t) { return size_t(0); });
            tap(*game->btnStartGameOutlet);
            advance(1);
            window()->layoutIfNeeded();
            const double screenH = window()->bounds().height();
            ASSERT_LT(screenH, window()->bounds().width()) << "the round is in landscape";

            // Get ready: the number reads before the title does.
            ASSERT_EQ(game->lblTime->text(), "4");
            EXPECT_GT(drawnSize(*game->lblTime), 1.2 * drawnSize(*game->lblMainTitle));
            EXPECT_GE(drawnSize(*game->lblTime), 0.15 * screenH);
            if (profile.name == "se" || profile.name == "tablet") {
                app->writeScreenshot(testOutputPath("round-get-ready-" + profile.name + ".png"));
            }

            advance(4);
            window()->layoutIfNeeded();
            ASSERT_EQ(game->selectedQuestion, "Playing Video Games");
            const auto insets = window()->safeAreaInsets();
            const CGRect card = inWindow(*game->viewWhiteBox);
            const CGRect picture = inWindow(*game->imgWord);
            EXPECT_GE(card.height(), 0.8 * (screenH - insets.top - insets.bottom));
            EXPECT_GE(card.width(),
                      0.6 * (window()->bounds().width() - insets.left - insets.right));
            if (words) {
                EXPECT_GE(picture.height(), 0.55 * card.height());
                EXPECT_LE(picture.maxY(), inWindow(*game->viewWordView).minY());
                // Three words on up to two lines, every one whole, well above the old 40 pt.
                EXPECT_GE(drawnSize(*game->lblWord), 0.09 * screenH);
            } else {
                EXPECT_TRUE(game->viewWordView->isHidden());
                EXPECT_GE(picture.height(), 0.85 * card.height());
                EXPECT_NEAR(picture.midY(), card.midY(), 0.5) << "the picture is centred";
            }
            if (profile.name == "se" || profile.name == "tablet") {
                app->writeScreenshot(testOutputPath("round-" +
                                                    std::string(words ? "words" : "picture") + "-" +
                                                    profile.name + ".png"));
            }

            // A short word fills its line much larger.
            tilt(0.8, 1.1);
            tilt(0, 2);
            ASSERT_EQ(game->selectedQuestion, "Dog");
            window()->layoutIfNeeded();
            if (words) {
                EXPECT_GE(drawnSize(*game->lblWord), 0.18 * screenH);
            }
            GameVC::setRandomSource(nullptr);
        }
    }
}

}  // namespace
