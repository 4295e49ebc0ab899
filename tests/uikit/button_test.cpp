/*
 * Checks what a button shows for each state it is put in, how it places its image and title, how
 * touches drive its highlight, and that a held button looks different from one at rest. Each test
 * builds its own button on the screen size set by the fixture, then works it through setters or by
 * handing touches straight to its touch methods. Results are read back from the button's label and
 * image view, and the last test also compares rendered pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "coregraphics/CGImage.h"
#include "kit/AppColors.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UITouch.h"
#include "uikit/ViewRenderer.h"

namespace {

class ButtonTest : public ::testing::Test {
protected:
    // The main screen is shared by the whole process, so it is set before each test and no size or
    // scale left by another test can leak in.
    void SetUp() override { UIScreen::setMain(390, 844, 3); }
};

TEST_F(ButtonTest, StatesWithoutTheirOwnValueShowNormals) {
    auto button = std::make_shared<UIButton>();
    button->setTitle("Play", UIControlStateNormal);
    button->setTitle("Playing", UIControlStateSelected);
    button->setTitleColor(UIColor::systemRed(), UIControlStateHighlighted);
    EXPECT_EQ(button->title(UIControlStateDisabled), "Play");
    // No title was set for the combined state, so the selected part supplies it, while the colour
    // below comes from the highlighted part: each property is looked up on its own.
    EXPECT_EQ(button->title(UIControlStateSelected | UIControlStateHighlighted), "Playing");
    EXPECT_EQ(button->titleColor(UIControlStateSelected | UIControlStateHighlighted),
              UIColor::systemRed());

    // The same lookups again, now seen through the label: a state change has to refresh it without
    // a layout pass.
    button->setSelected(true);
    EXPECT_EQ(button->titleLabel()->text(), "Playing");
    button->setSelected(false);
    button->setHighlighted(true);
    EXPECT_EQ(button->titleLabel()->text(), "Play");
    EXPECT_EQ(button->titleLabel()->textColor(), UIColor::systemRed());
    button->setEnabled(false);  // disabling drops the highlight
    EXPECT_FALSE(button->isHighlighted());
    // Compared as a whole value, so a highlight bit left beside the disabled one would fail here.
    EXPECT_EQ(button->state(), UIControlStateDisabled);
}

TEST_F(ButtonTest, ClearingATitleColourGoesBackToTheDefault) {
    auto button = std::make_shared<UIButton>();
    button->setTitle("Go", UIControlStateNormal);
    // A gradient for a title label that has no size yet is none: the colour is cleared.
    button->setTitleColor(gradientMagenta(), UIControlStateNormal);
    button->setTitleColor(gradientPatternColor(button->titleLabel()->frame().size),
                          UIControlStateNormal);
    // The magenta set first gives this its force: had the cleared colour been ignored, magenta
    // would still be current.
    EXPECT_TRUE(button->currentTitleColor()->isEqual(*UIColor::white()));
    EXPECT_TRUE(UIButton(UIButtonType::system)
                    .titleColor(UIControlStateNormal)
                    ->isEqual(*UIColor::systemBlue()));
}

TEST_F(ButtonTest, LayoutCentresImageAndTitleAndAttributedTitlesWin) {
    auto button = std::make_shared<UIButton>(CGRect(0, 0, 200, 44));
    button->setImage(std::make_shared<UIImage>(CGImage::create(20, 20), 1), UIControlStateNormal);
    button->setTitle("Start", UIControlStateNormal);
    button->layoutIfNeeded();
    CGRect image = button->imageView()->frame(), title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, (CGSize{20, 20}));
    EXPECT_EQ(image.maxX(), title.minX());
    // The pair is centred as one block in the width of 200. With a title 40 wide the image would
    // span 70 to 90 and the title 90 to 130, and (70 + 130) / 2 = 100.
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 100, 0.01);
    EXPECT_NEAR(title.midY(), 22, 0.01);
    EXPECT_GT(title.width(), 0);

    auto fancy = std::make_shared<NSAttributedString>("START");
    button->setAttributedTitle(fancy, UIControlStateNormal);
    // The plain title is still set, so the capitals can come from the attributed one alone.
    EXPECT_EQ(button->titleLabel()->attributedText(), fancy);
    EXPECT_EQ(button->titleLabel()->text(), "START");
}

TEST_F(ButtonTest, TouchesHighlightWhileTheFingerStaysInside) {
    auto button = std::make_shared<UIButton>(CGRect(0, 0, 100, 40));
    auto touch = std::make_shared<UITouch>();
    touch->setView(button);
    touch->update(UITouchPhase::began, {10, 10}, 0);
    button->touchesBegan({touch}, nullptr);
    EXPECT_TRUE(button->isHighlighted());
    // x = 150 lies 50 points past the right edge of a button 100 wide.
    touch->update(UITouchPhase::moved, {150, 10}, 0.1);
    button->touchesMoved({touch}, nullptr);
    EXPECT_FALSE(button->isHighlighted());
    touch->update(UITouchPhase::ended, {150, 10}, 0.2);
    button->touchesEnded({touch}, nullptr);
    EXPECT_FALSE(button->isTracking());

    button->setEnabled(false);
    touch->update(UITouchPhase::began, {10, 10}, 1);
    button->touchesBegan({touch}, nullptr);
    EXPECT_FALSE(button->isHighlighted());
}

}  // namespace

// Held, every kind of button the screens use looks different from its rest look; one with a
// highlighted value of its own shows that and nothing else.
TEST_F(ButtonTest, AHeldButtonShowsItsHighlightedLook) {
    struct Case {
        const char* what;
        std::function<void(UIButton&)> make;
    };
    const Case cases[] = {
        {"custom, drawn by its background",
         [](UIButton& b) {
             b.setBackgroundColor(UIColor::white());
             b.layer().setCornerRadius(20);
             auto label = std::make_shared<UILabel>(CGRect{0, 0, 120, 40});
             label->setText("PLAY");
             b.addSubview(label);
         }},
        {"system, a title",
         [](UIButton& b) {
             b.setButtonType(UIButtonType::system);
             b.setTitle("Close", UIControlStateNormal);
         }},
        {"custom, a picture",
         [](UIButton& b) { b.setImage(UIImage::named("btn_plus"), UIControlStateNormal); }},
    };
    // Each call uses a new renderer, so no kept frame can hide a difference, and copies the bytes
    // out because the renderer ends with the call.
    auto render = [](UIButton& b) {
        ViewRenderer r;
        r.render(b, 1);
        const auto& img = r.image();
        return std::vector<uint8_t>(img->data(), img->data() + img->bytesPerRow() * img->height());
    };
    for (const auto& c : cases) {
        auto b = std::make_shared<UIButton>(CGRect{0, 0, 120, 40});
        c.make(*b);
        auto rest = render(*b);
        b->setHighlighted(true);
        EXPECT_NE(render(*b), rest) << c.what;
        b->setHighlighted(false);
        // Whatever the highlight added must be gone again, to the last pixel.
        EXPECT_EQ(render(*b), rest) << c.what;
    }

    auto own = std::make_shared<UIButton>(CGRect{0, 0, 120, 40});
    own->setBackgroundColor(UIColor::white());
    own->setTitle("Go", UIControlStateNormal);
    own->setTitleColor(UIColor::systemRed(), UIControlStateHighlighted);
    own->setHighlighted(true);
    EXPECT_EQ(own->subviews().back(), own->titleLabel()) << "no veil over its own look";
    EXPECT_EQ(own->titleLabel()->textColor(), UIColor::systemRed());
}
