/*
 * Checks the palette colours and the pattern colour that gradientPatternColor makes for a size in
 * points: a bitmap whose rows run from (162, 12, 121) at the top to (32, 29, 219) at the bottom.
 * The earlier tests read that bitmap directly; later ones set it as a view's background, draw the
 * view with ViewRenderer and sample the finished frame. SetUp sets a 390 x 844 screen at 3x before
 * each test, and the bitmap size expected for a 300 x 100 colour rests on that scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "coregraphics/CGContext.h"
#include "kit/AppColors.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/ViewRenderer.h"

namespace {

// Pixels are sampled at their centres, so the first and last rows of a short image sit a little
// way into the ramp: tolerance grows as the image gets fewer rows.
void expectColor(RGBA8 got, double r, double g, double b, const char* where,
                 double tolerance = 1.5) {
    // A row's centre lies half a row into the ramp. Red spans 130 steps, so with 300 rows the
    // first row is off by 130 / 600, about 0.2, and the default of 1.5 covers it. With 30 rows it
    // is off by 130 / 60, about 2.2, so tests on short tiles pass 3.
    EXPECT_NEAR(got.r, r, tolerance) << where;
    EXPECT_NEAR(got.g, g, tolerance) << where;
    EXPECT_NEAR(got.b, b, tolerance) << where;
    EXPECT_EQ(got.a, 255) << where;
}

class GradientColourTest : public ::testing::Test {
protected:
    void SetUp() override { UIScreen::setMain(390, 844, 3); }
};

TEST_F(GradientColourTest, PaletteValues) {
    struct Case {
        const std::shared_ptr<UIColor>& color;
        int r, g, b;
    } cases[] = {{appTeal(), 36, 123, 160},
                 {appBackgroundLight(), 251, 247, 242},
                 {appTitleGrey(), 88, 99, 104},
                 {gradientBlue(), 32, 29, 219},
                 {gradientMagenta(), 162, 12, 121}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.color->red(), c.r / 255.0);
        EXPECT_DOUBLE_EQ(c.color->green(), c.g / 255.0);
        EXPECT_DOUBLE_EQ(c.color->blue(), c.b / 255.0);
        EXPECT_EQ(c.color->alpha(), 1);
    }
    // Compares the two pointers, not the components: an equal colour in a new object would fail
    // here.
    EXPECT_EQ(appTeal(), appTeal());  // made once
}

TEST_F(GradientColourTest, ImageIsTheSizeAtScreenScaleFromMagentaToBlue) {
    auto color = gradientPatternColor({300, 100});
    ASSERT_TRUE(color);
    ASSERT_TRUE(color->isPattern());
    auto image = color->patternImage();
    EXPECT_EQ(image->size(), (CGSize{300, 100}));
    EXPECT_EQ(image->scale(), 3);
    const auto& px = image->cgImage();
    // Asserted, not just expected, because the reads below go as far as column 899 and row 299.
    ASSERT_EQ(px->width(), 900);
    ASSERT_EQ(px->height(), 300);
    expectColor(px->pixel(0, 0), 162, 12, 121, "top edge");
    expectColor(px->pixel(899, 0), 162, 12, 121, "top edge, right");
    expectColor(px->pixel(450, 299), 32, 29, 219, "bottom edge");
    expectColor(px->pixel(450, 150), (162 + 32) / 2.0, (12 + 29) / 2.0, (121 + 219) / 2.0,
                "halfway");
    // Every row is one colour.
    EXPECT_EQ(px->pixel(0, 77), px->pixel(899, 77));
}

TEST_F(GradientColourTest, ASizeWithoutAreaGivesNone) {
    for (CGSize s : {CGSize{0, 100}, CGSize{300, 0}, CGSize{0, 0}}) {
        EXPECT_EQ(gradientPatternColor(s), nullptr) << s.width << "x" << s.height;
    }
    // The null result must not skip the closing of an image context, or later drawing would land
    // in it.
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);  // nothing left open
}

TEST_F(GradientColourTest, TheCallersContextKeepsItsStateAndStaysCurrent) {
    UIGraphicsBeginImageContextWithOptions({4, 4}, false, 1);
    CGContextRef outer = UIGraphicsGetCurrentContext();
    outer->translateBy(1, 2);
    outer->setFillColor(CGColor::create(0, 1, 0, 1));
    // The first size makes a gradient and the second has no area, so both ways out of the function
    // are held to the same rule.
    for (CGSize s : {CGSize{30, 10}, CGSize{0, 10}}) {
        gradientPatternColor(s);
        EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
        EXPECT_EQ(outer->gStateDepth(), 0);
        EXPECT_EQ(outer->ctm(), CGAffineTransform::makeTranslation(1, 2));
    }
    // Drawn through the translation of (1, 2), this rectangle starts at (0, 0) and covers the
    // whole 4 x 4 bitmap. No colour is set again, so a green pixel shows that the fill colour set
    // before the calls is still in force.
    outer->fill({-1, -2, 4, 4});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(image->cgImage()->pixel(0, 0), (RGBA8{0, 255, 0, 255}));
}

TEST_F(GradientColourTest, AViewTallerThanTheColourShowsTheGradientAgainBelow) {
    auto view = std::make_shared<UIView>(CGRect(0, 0, 30, 20));
    view->setBackgroundColor(gradientPatternColor({30, 10}));
    ViewRenderer r;
    ASSERT_TRUE(r.render(*view, 3));
    const auto& px = r.image();
    // At 3x the view is 60 rows high and a tile of 10 points takes 30 of them: rows 0 to 29, then
    // 30 to 59.
    expectColor(px->pixel(10, 0), 162, 12, 121, "first tile, top", 3);
    expectColor(px->pixel(10, 29), 32, 29, 219, "first tile, bottom", 3);
    expectColor(px->pixel(10, 30), 162, 12, 121, "second tile starts at magenta", 3);
    expectColor(px->pixel(10, 59), 32, 29, 219, "second tile, bottom", 3);
}

TEST_F(GradientColourTest, EachHeightGetsTheWholeRunAndAPatternStartsAtItsViewsOrigin) {
    // Two elements side by side, one twice as tall: each runs the whole gradient in its height.
    auto root = std::make_shared<UIView>(CGRect(0, 0, 40, 80));
    auto shortOne = std::make_shared<UIView>(CGRect(0, 10, 20, 40));
    auto tallOne = std::make_shared<UIView>(CGRect(20, 0, 20, 80));
    shortOne->setBackgroundColor(gradientPatternColor(shortOne->frame().size));
    tallOne->setBackgroundColor(gradientPatternColor(tallOne->frame().size));
    root->addSubview(shortOne);
    root->addSubview(tallOne);
    ViewRenderer r;
    r.render(*root, 1);
    const auto& px = r.image();
    expectColor(px->pixel(5, 10), 162, 12, 121, "short, top (at its own origin)", 3);
    expectColor(px->pixel(5, 49), 32, 29, 219, "short, bottom", 3);
    expectColor(px->pixel(25, 0), 162, 12, 121, "tall, top", 3);
    // Row 49 is 49.5 / 80, about 0.62, of the way down the tall view, so red is near 162 - 130 *
    // 0.62 = 81.
    RGBA8 mid = px->pixel(25, 49);  // where the short one is already blue
    EXPECT_GT(mid.r, 60);
    EXPECT_LT(mid.r, 130);
}

// A 1x window gets a 1x gradient, but a frame drawn at the phone's 3x (a screenshot) must be
// the same, pixel for pixel, as with a gradient made at 3x: drawn again, not blown up.
TEST_F(GradientColourTest, AGradientMadeForA1xWindowIsDrawnAgainForA3xFrame) {
    auto frameWith = [](CGFloat drawingScale) {
        // Set before the colour is made, because the bitmap's height follows the drawing scale: 90
        // rows at 1 and 270 at 3.
        UIScreen::main()->setDrawingScale(drawingScale);
        auto view = std::make_shared<UIView>(CGRect(0, 0, 40, 90));
        auto color = gradientPatternColor(view->frame().size);
        EXPECT_EQ(color->patternImage()->cgImage()->height(), 90 * drawingScale);
        view->setBackgroundColor(color);
        ViewRenderer r;
        EXPECT_TRUE(r.render(*view, 3));
        return r.image();
    };
    auto madeAt1x = frameWith(1), madeAt3x = frameWith(3);
    ASSERT_TRUE(madeAt1x && madeAt3x);
    ASSERT_EQ(madeAt1x->height(), 270);
    for (int y = 0; y < 270; ++y) {
        // The first and last columns of a frame 40 * 3 = 120 pixels wide.
        for (int x : {0, 119}) {
            ASSERT_EQ(madeAt1x->pixel(x, y), madeAt3x->pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(GradientColourTest, ALabelWithoutAFrameYetKeepsTheDefaultTextColour) {
    auto label = std::make_shared<UILabel>();
    // The frame is still empty, so the size has no area, the colour is null, and the label must
    // answer with black.
    label->setTextColor(gradientPatternColor(label->frame().size));
    EXPECT_TRUE(label->textColor()->isEqual(*UIColor::black()));
}

}  // namespace
