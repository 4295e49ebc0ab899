/*
 * Draws into image contexts and reads the pixels back. Beginning a context pushes an entry on a
 * stack shared by the tests, drawing goes to the one on top, and each begin needs its own end; the
 * fixture checks that no context is current before and after a test. The last two tests paint the
 * same gradient by the fast and by the general path and compare the results.
 */
#include <gtest/gtest.h>

#include "coregraphics/CGContext.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"

namespace {

class ImageContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIScreen::setMain(390, 844, 3);
        ASSERT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    }
    void TearDown() override { EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr); }
};

TEST_F(ImageContextTest, ScaleZeroMeansTheScreensAndTheImageIsASnapshot) {
    // Scale 0 takes the 3 set in SetUp, so 10 by 5 points become 30 by 15 pixels, and the red
    // square covers columns 0 to 14.
    UIGraphicsBeginImageContextWithOptions({10, 5}, false, 0);
    CGContextRef c = UIGraphicsGetCurrentContext();
    ASSERT_NE(c, nullptr);
    c->setFillColor(CGColor::create(1, 0, 0, 1));
    c->fill({0, 0, 5, 5});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    // Drawing after the snapshot must not reach it.
    c->setFillColor(CGColor::create(0, 0, 1, 1));
    c->fill({0, 0, 10, 5});
    UIGraphicsEndImageContext();

    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(image->size(), (CGSize{10, 5}));
    EXPECT_EQ(image->cgImage()->width(), 30);
    EXPECT_EQ(image->cgImage()->pixel(0, 0), (RGBA8{255, 0, 0, 255}));
    // Right of the red square and still transparent; the later blue fill covered this spot only in
    // the context.
    EXPECT_EQ(image->cgImage()->pixel(29, 0), (RGBA8{0, 0, 0, 0}));
}

TEST_F(ImageContextTest, ContextsNestAndASizeWithoutAreaOpensAnEmptyEntry) {
    UIGraphicsBeginImageContextWithOptions({4, 4}, false, 1);
    CGContextRef outer = UIGraphicsGetCurrentContext();
    // A size without area still pushes an entry, with no context in it. So the matching end takes
    // off that entry and not outer, and callers need not check the size before pairing the calls.
    for (CGSize empty : {CGSize{0, 4}, CGSize{4, 0}, CGSize{-3, 4}}) {
        UIGraphicsBeginImageContextWithOptions(empty, false, 1);
        EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
        EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
        UIGraphicsEndImageContext();
        EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    }
    UIGraphicsBeginImageContextWithOptions({2, 2}, true, 2);
    auto opaque = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(opaque->cgImage()->pixel(1, 1).a, 255);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    UIGraphicsEndImageContext();
    UIGraphicsEndImageContext();  // one too many: ignored
}

TEST_F(ImageContextTest, GraphicsStateRestoresTransformColoursAndClip) {
    UIGraphicsBeginImageContextWithOptions({10, 10}, false, 1);
    CGContextRef c = UIGraphicsGetCurrentContext();
    c->setFillColor(CGColor::create(0, 1, 0, 1));
    c->saveGState();
    // Three changes to undo: the origin, the clip, which leaves just pixel (5, 5), and the fill
    // colour.
    c->translateBy(5, 5);
    c->clip({0, 0, 1, 1});
    c->setFillColor(CGColor::create(1, 0, 0, 1));
    EXPECT_EQ(c->gStateDepth(), 1);
    c->restoreGState();
    c->restoreGState();  // unbalanced: ignored
    EXPECT_EQ(c->gStateDepth(), 0);
    EXPECT_TRUE(c->ctm().isIdentity());
    c->fill({0, 0, 10, 10});  // green, everywhere: the clip is gone too
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // Both corners lie outside the pixel clipped to, so a clip left over would leave them
    // transparent.
    EXPECT_EQ(image->cgImage()->pixel(0, 0), (RGBA8{0, 255, 0, 255}));
    EXPECT_EQ(image->cgImage()->pixel(9, 9), (RGBA8{0, 255, 0, 255}));
}

TEST_F(ImageContextTest, GradientsNeedPlainColoursAndMatchingLocations) {
    auto space = CGColorSpaceCreateDeviceRGB();
    auto red = CGColor::create(1, 0, 0, 1), blue = CGColor::create(0, 0, 1, 1);
    EXPECT_EQ(CGGradientCreateWithColors(space, {}), nullptr);
    EXPECT_EQ(CGGradientCreateWithColors(space, {red, blue}, std::vector<CGFloat>{0}), nullptr);
    auto image = CGImage::create(1, 1);
    EXPECT_EQ(CGGradientCreateWithColors(space, {red, CGColor::createPattern(image)}), nullptr);
    // Without locations the colours are spread evenly from 0 to 1: three of them at 0, 1/2 and
    // 2/2.
    auto even = CGGradientCreateWithColors(space, {red, blue, red});
    ASSERT_TRUE(even);
    EXPECT_DOUBLE_EQ(even->stops()[1].location, 0.5);
    EXPECT_DOUBLE_EQ(even->stops()[2].location, 1.0);
}

TEST_F(ImageContextTest, VerticalRampsMatchTheGeneralGradientPath) {
    // An unrotated vertical ramp takes a faster path; it must paint what the general one does,
    // also with a scale, a fractional offset, a clip and nothing past the ends.
    auto space = CGColorSpaceCreateDeviceRGB();
    auto ramp = CGGradientCreateWithColors(
        space, {CGColor::create(1, 0, 0.5, 1), CGColor::create(0, 0.2, 1, 0.5)});
    // The path depends on endX: 0 gives an exactly vertical ramp, 1e-7 one that is no longer
    // vertical but leans too little to move a pixel beyond the tolerances.
    auto draw = [&](CGFloat endX) {
        UIGraphicsBeginImageContextWithOptions({20, 40}, false, 3);
        CGContextRef c = UIGraphicsGetCurrentContext();
        c->translateBy(0.3, 2.45);  // no edge on a pixel centre: either side would be right
        c->clip({2, 0, 10, 30});
        c->drawLinearGradient(ramp, {0, 5}, {endX, 25}, 0);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image->cgImage();
    };
    auto fast = draw(0), general = draw(1e-7);
    for (int y = 0; y < 120; ++y) {
        // Columns 0 and 59 lie outside the clip, which reaches from (2 + 0.3) * 3 = 6.9 to 36.9
        // pixels; 7 and 35 are close inside its edges.
        for (int x : {0, 7, 20, 35, 59}) {
            RGBA8 a = fast->pixel(x, y), b = general->pixel(x, y);
            ASSERT_NEAR(a.a, b.a, 1) << x << "," << y;
            if (a.a > 8) {
                ASSERT_NEAR(a.r, b.r, 2) << x << "," << y;
            }
        }
    }
    // In pixels the ramp runs from (5 + 2.45) * 3 = 22.35 to 82.35, so rows 3 and 100 are off its
    // ends and row 30 is on it.
    EXPECT_EQ(fast->pixel(20, 3).a, 0);    // above the start
    EXPECT_EQ(fast->pixel(20, 100).a, 0);  // below the end
    EXPECT_GT(fast->pixel(20, 30).a, 0);
}

TEST_F(ImageContextTest, OpaqueVerticalRampsReplaceWhatIsBelowOnlyInsideTheClip) {
    // An opaque ramp on an image is written row by row; what is under it and outside the clip
    // must come out as the general path leaves it.
    auto space = CGColorSpaceCreateDeviceRGB();
    auto ramp = CGGradientCreateWithColors(
        space, {CGColor::create(0.64, 0.05, 0.47, 1), CGColor::create(0.1, 0.3, 0.9, 1)});
    // In the third case 2.25 points at scale 2 are 4.5 pixels, so the clip's left edge cuts
    // through the middle of a column.
    struct Case {
        CGFloat scale;
        CGRect clip;
        unsigned options;
    } cases[] = {
        {1, {0, 0, 20, 40}, 0},
        {3, {2, 1, 10, 30}, 0},
        {2, {2.25, 3.5, 9.5, 20}, 0},  // not on whole pixels
        {3, {0, 0, 20, 40}, kCGGradientDrawsBeforeStartLocation},
    };
    // Over the whole height, as a screen's gradient is, the last case's ramp from 5 to 25.
    for (const auto& k : cases) {
        auto draw = [&](CGFloat endX) {
            UIGraphicsBeginImageContextWithOptions({20, 40}, false, k.scale);
            CGContextRef c = UIGraphicsGetCurrentContext();
            // Half transparent green lies below, so a ramp that spills past the clip or mixes with
            // it differently changes the values compared.
            c->setFillColor(CGColor::create(0, 1, 0, 0.5));
            c->fill({0, 0, 20, 40});
            c->clip(k.clip);
            // With the option the start colour also fills points 0 to 5, rows 0 to 14 at scale 3;
            // below point 25 the green has to stay.
            if (k.options)
                c->drawLinearGradient(ramp, {0, 5}, {endX, 25}, k.options);
            else
                c->drawLinearGradient(ramp, {0, 0}, {endX, 40}, k.options);
            auto image = UIGraphicsGetImageFromCurrentImageContext();
            UIGraphicsEndImageContext();
            return image->cgImage();
        };
        auto fast = draw(0), general = draw(1e-7);
        for (int y = 0; y < fast->height(); ++y) {
            for (int x = 0; x < fast->width(); ++x) {
                RGBA8 a = fast->pixel(x, y), b = general->pixel(x, y);
                ASSERT_NEAR(a.a, b.a, 1) << k.scale << "x at " << x << "," << y;
                ASSERT_NEAR(a.r, b.r, 2) << k.scale << "x at " << x << "," << y;
                ASSERT_NEAR(a.g, b.g, 2) << k.scale << "x at " << x << "," << y;
                ASSERT_NEAR(a.b, b.b, 2) << k.scale << "x at " << x << "," << y;
            }
        }
    }
}

}  // namespace
