/*
 * Draws small view trees into an in-memory image and compares single pixels, and also writes two
 * pictures to PNG files. A test builds its tree, calls render, then reads pixels of the last image
 * through the fixture. Most pixel checks use scale 1, so one point is one pixel and the expected
 * positions follow from the frames. The renderer keeps its image and frame count between calls,
 * which the last test relies on to tell a repeated frame from a changed one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TestScreens.h"
#include "uikit/UIScreen.h"
#include "uikit/ViewRenderer.h"

namespace {

// Creates the folder on each call, which does nothing when it already exists, so a test can ask
// for a path without any preparation.
std::string outputPath(const std::string& name) {
    std::filesystem::create_directories(VELMORAS_TEST_OUTPUT_DIR);
    return std::string(VELMORAS_TEST_OUTPUT_DIR) + "/" + name;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { UIScreen::setMain(390, 844, 3); }
    static std::shared_ptr<UIView> box(CGRect frame, const std::shared_ptr<UIColor>& color) {
        auto v = std::make_shared<UIView>(frame);
        v->setBackgroundColor(color);
        return v;
    }
    // Reads the image of the latest render, so render must have been called first and again after
    // a change to the views.
    RGBA8 at(int x, int y) const { return renderer.image()->pixel(x, y); }
    // googletest builds a new fixture for each test, so the frame count and image start fresh.
    ViewRenderer renderer;
};

// kNone is full transparency, meaning nothing was painted at that pixel.
const RGBA8 kRed{255, 59, 48, 255}, kGreen{52, 199, 89, 255}, kNone{0, 0, 0, 0};

TEST_F(RendererTest, SampleScreen) {
    auto screen = testscreens::sampleScreen();
    std::string error;
    ASSERT_TRUE(renderViewToPNG(*screen, outputPath("sample-screen.png"), 3, &error)) << error;
    // Only a lower bound on the file size; the picture's content is not compared.
    EXPECT_TRUE(std::filesystem::file_size(outputPath("sample-screen.png")) > 10000);
    // The folder does not exist, so writing fails, and the error text must name the path that was
    // asked for.
    EXPECT_FALSE(renderViewToPNG(*screen, "/no/such/folder/x.png", 1, &error));
    EXPECT_NE(error.find("/no/such/folder/x.png"), std::string::npos);
}

TEST_F(RendererTest, CornerRadiusRoundsTheBackgroundAndClipsSubviewsWhenMasking) {
    // No background colour, so pixels outside the card's rounded shape stay transparent and can be
    // told from painted ones.
    auto root = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto card = box({0, 0, 100, 100}, UIColor::systemRed());
    // With radius 20 the corner's centre is (20, 20). The middle of pixel (1, 1) is about 26 away
    // and so outside the curve, while pixel (20, 1) already lies on the straight edge.
    card->layer().setCornerRadius(20);
    auto inner = box({0, 0, 100, 30}, UIColor::systemGreen());  // across the top corners
    card->addSubview(inner);
    root->addSubview(card);

    renderer.render(*root, 1);
    EXPECT_EQ(at(1, 1), kGreen);  // not masking: the subview covers the corner
    EXPECT_EQ(at(1, 99), kNone);  // but the background itself is rounded
    EXPECT_EQ(at(50, 99), kRed);

    card->setClipsToBounds(true);
    renderer.render(*root, 1);
    EXPECT_EQ(at(1, 1), kNone);
    EXPECT_EQ(at(98, 1), kNone);
    EXPECT_EQ(at(20, 1), kGreen);  // just past the curve
    EXPECT_EQ(at(1, 20), kGreen);
    EXPECT_EQ(at(50, 50), kRed);
    std::string error;
    EXPECT_TRUE(renderViewToPNG(*root, outputPath("corner-clipping.png"), 3, &error)) << error;
}

TEST_F(RendererTest, BorderLiesInsideTheBoundsOverTheSubviews) {
    auto root = box({0, 0, 40, 40}, UIColor::white());
    auto framed = box({10, 10, 20, 20}, UIColor::systemRed());
    // Fills the framed view completely, so black at its edge can only come from a border drawn
    // over the subviews.
    framed->addSubview(box({0, 0, 20, 20}, UIColor::systemGreen()));
    // The frame starts at x = 10 and the border goes inwards, covering pixels 10 and 11. Pixel 9
    // still shows the root and pixel 12 the green subview.
    framed->layer().setBorderWidth(2);
    framed->layer().setBorderColor(UIColor::black()->cgColor());
    root->addSubview(framed);
    renderer.render(*root, 1);
    EXPECT_EQ(at(9, 20), (RGBA8{255, 255, 255, 255}));
    EXPECT_EQ(at(10, 20), (RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(at(11, 20), (RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(at(12, 20), kGreen);
    framed->layer().setBorderColor(nullptr);  // no colour: no border
    renderer.render(*root, 1);
    EXPECT_EQ(at(10, 20), kGreen);
}

TEST_F(RendererTest, AlphaAppliesToTheViewAsOneGroup) {
    auto root = box({0, 0, 20, 10}, UIColor::white());
    auto faded = std::make_shared<UIView>(CGRect(0, 0, 20, 10));
    // The bars span 0 to 15 and 5 to 20, so x = 2 has one layer and x = 10 has two.
    faded->addSubview(box({0, 0, 15, 10}, UIColor::black()));
    faded->addSubview(box({5, 0, 15, 10}, UIColor::black()));  // overlaps the first
    faded->setAlpha(0.5);
    root->addSubview(faded);
    renderer.render(*root, 1);
    // The overlap is no darker than the rest: the subviews were composed first.
    EXPECT_EQ(at(2, 5), at(10, 5));
    // Half black over white gives 127.5. Fading each bar separately would leave about 64 in the
    // overlap.
    EXPECT_NEAR(at(10, 5).r, 128, 1);
    faded->setHidden(true);
    renderer.render(*root, 1);
    EXPECT_EQ(at(10, 5).r, 255);
}

TEST_F(RendererTest, TransformsTurnAboutTheCentre) {
    auto root = box({0, 0, 40, 40}, UIColor::white());
    auto bar = box({0, 15, 40, 10}, UIColor::systemRed());  // horizontal bar through the middle
    // The bar covers y 15 to 25 across the full width. A quarter turn about its centre (20, 20)
    // makes it cover x 15 to 25 over the full height.
    bar->setTransform(CGAffineTransform::makeRotation(M_PI / 2));
    root->addSubview(bar);
    renderer.render(*root, 1);
    EXPECT_EQ(at(20, 2), kRed);  // now vertical, still centred
    EXPECT_EQ(at(2, 20).r, 255);
    // Red and white both have 255 in the red channel, so the green channel is the one that shows
    // the bar is gone from here.
    EXPECT_EQ(at(2, 20).g, 255);
}

// The result of render says whether it drew. An unchanged tree at the same scale is skipped, and
// either a changed text or another scale brings a new frame.
TEST_F(RendererTest, DrawsOnlyWhenSomethingChanged) {
    auto root = testscreens::sampleScreen();
    EXPECT_TRUE(renderer.render(*root, 2));
    EXPECT_FALSE(renderer.render(*root, 2));
    EXPECT_EQ(renderer.framesDrawn(), 1);
    // The cast is unchecked and depends on the sample screen adding this label last.
    auto label = std::static_pointer_cast<UILabel>(root->subviews().back());
    label->setText("Ready?");
    EXPECT_TRUE(renderer.render(*root, 2));
    EXPECT_TRUE(renderer.render(*root, 3));  // a new scale is a new frame
    EXPECT_EQ(renderer.image()->width(), 390 * 3);
    EXPECT_FALSE(renderer.render(*root, 3));
}

}  // namespace
