// The pop-up overlay: its close rule, the seven hide styles with their timings and end places on a
// phone with a notch and on one without, a chain that is stopped on the way, and which subview
// moves.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "foundation/RunLoop.h"
#include "kit/DeviceValues.h"
#include "kit/PopUpOverlay.h"
#include "support/AppHarness.h"
#include "uikit/CALayer.h"
#include "uikit/InterfaceFile.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

namespace {

using Type = PopUpOverlay::PopUpPresentType;

// On a screen 375 wide this leaves 20 points on either side. It starts away from all four edges,
// so a move towards any of them shows in the frame.
constexpr CGRect contentStart{20, 200, 335, 300};

// Builds an overlay by hand on a screen of a chosen size and drives its animations by advancing
// the run loop's clock, so no test waits in real time.
class PopUpOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { useScreen(375, 812); }
    void TearDown() override {
        window.reset();
        // The main screen is global, so the size these tests changed is put back for those that
        // follow.
        UIScreen::setMain(390, 844, 3);
        DeviceValuesTestApi::forgetValues();
    }

    void useScreen(CGFloat width, CGFloat height) {
        RunLoop::main().reset();
        UIViewAnimation::setAnimationsEnabled(true);
        UIScreen::setMain(width, height, 2);
        // Device values are remembered once worked out. They are dropped after the screen has its
        // new size, so that the next reading, such as whether there is a notch, fits that size.
        DeviceValuesTestApi::forgetValues();
        window = std::make_shared<UIWindow>(CGRect{0, 0, width, height});
        window->makeKeyAndVisible();
    }

    // An overlay over the whole window with a backdrop, a tap area and the content on top.
    std::shared_ptr<PopUpOverlay> show(Type type, bool outsideClick = true) {
        overlay = std::make_shared<PopUpOverlay>(window->bounds());
        overlay->type = type;
        overlay->shouldOutSideClick = outsideClick;
        overlay->setBackgroundColor(UIColor::black()->withAlphaComponent(0.5));
        blur = std::make_shared<UIImageView>(std::make_shared<UIImage>(CGImage::create(4, 4)));
        blur->setFrame(window->bounds());
        overlay->addSubview(blur);
        overlay->imgVBlur = blur;
        content = std::make_shared<UIView>(contentStart);
        content->setBackgroundColor(UIColor::systemOrange());
        // Added last and therefore topmost, which is what makes it the view that a close tap
        // moves.
        overlay->addSubview(content);
        window->addSubview(overlay);
        return overlay;
    }

    // A finished hide leaves three traces: the content is out of the overlay, the overlay is out
    // of the window, and the backdrop has let go of its image.
    bool gone() const { return !content->superview() && !overlay->superview() && !blur->image(); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<PopUpOverlay> overlay;
    std::shared_ptr<UIImageView> blur;
    std::shared_ptr<UIView> content;
};

TEST_F(PopUpOverlayTest, ACloseTapDoesNothingUnlessAllowedOrWithoutSubviews) {
    // The numbers 0 to 6 cover all the styles, including the one that hides without animation.
    for (int t = 0; t <= 6; ++t) {
        SCOPED_TRACE(t);
        show(static_cast<Type>(t), false);
        overlay->btnCloseTapped(nullptr);
        // The longest hide takes 0.3 seconds, so after a full second one started by mistake would
        // be over and visible in the checks.
        RunLoop::main().advance(1);
        EXPECT_EQ(content->superview(), overlay);
        EXPECT_EQ(overlay->superview(), window);
        EXPECT_EQ(content->frame(), contentStart);
        EXPECT_TRUE(content->transform().isIdentity());
        overlay->removeFromSuperview();
    }
    // With closing allowed but no subview to move, the tap must leave the overlay where it is.
    auto empty = std::make_shared<PopUpOverlay>(window->bounds());
    empty->shouldOutSideClick = true;
    empty->type = Type::center;
    window->addSubview(empty);
    empty->btnCloseTapped(nullptr);
    RunLoop::main().advance(1);
    EXPECT_EQ(empty->superview(), window);
}

TEST_F(PopUpOverlayTest, EachStyleTakesItsTimeAndEndsWhereItShould) {
    struct Case {
        const char* name;
        CGFloat width, height;
        Type type;
        double first, total;             // seconds: end of the first step, end of the chain
        std::optional<CGRect> midChain;  // the frame between the two steps
        CGRect end;
    };
    // The bottom styles end at the full height on the plain phone, 667, but 34 points short of it
    // with a notch: 812 - 34 = 778. The top and left styles first slide to the edge and then
    // shrink to nothing there, so only they have a frame between the steps.
    const Case cases[] = {
        {"bottom, notch", 375, 812, Type::bottom, 0.3, 0.3, {}, {20, 778, 335, 300}},
        {"bottom, plain", 375, 667, Type::bottom, 0.3, 0.3, {}, {20, 667, 335, 300}},
        {"bottomToCenter, notch",
         375,
         812,
         Type::bottomToCenter,
         0.3,
         0.3,
         {},
         {20, 778, 335, 300}},
        {"bottomToCenter, plain",
         375,
         667,
         Type::bottomToCenter,
         0.3,
         0.3,
         {},
         {20, 667, 335, 300}},
        {"rightToCenter", 375, 667, Type::rightToCenter, 0.3, 0.3, {}, {375, 200, 335, 300}},
        {"topToCenter",
         375,
         812,
         Type::topToCenter,
         0.2,
         0.3,
         CGRect{20, 0, 335, 300},
         {20, 0, 335, 0}},
        {"leftToCenter",
         375,
         667,
         Type::leftToCenter,
         0.05,
         0.3,
         CGRect{0, 200, 335, 300},
         {0, 200, 0, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useScreen(c.width, c.height);
        show(c.type);
        int completions = 0;
        overlay->hidePopUp(content, [&] { ++completions; });
        // For topToCenter the clock goes to 0.199, where the first step is still running, then on
        // by 0.1 to 0.299, just before the end. The last advance of 0.002 crosses 0.3. One-step
        // styles go to 0.299 directly.
        if (c.midChain) {
            // The model takes each step's end as the step starts.
            RunLoop::main().advance(c.first - 0.001);
            EXPECT_EQ(content->frame(), *c.midChain);
            RunLoop::main().advance(c.total - c.first);
        } else {
            RunLoop::main().advance(c.total - 0.001);
        }
        EXPECT_EQ(content->frame(), c.end);
        // The frame already has its end value while nothing has been removed, so the removal and
        // the completion wait for the animation and not for the frame.
        EXPECT_FALSE(gone());
        EXPECT_EQ(completions, 0);
        RunLoop::main().advance(0.002);
        EXPECT_TRUE(gone());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(content->frame(), c.end);
    }
}

TEST_F(PopUpOverlayTest, NoneRemovesEverythingBeforeReturningAndCenterShrinksAboutTheMiddle) {
    show(Type::none);
    int completions = 0;
    overlay->hidePopUp(content, [&] { ++completions; });
    // Checked without advancing the clock: this style must finish inside the call.
    EXPECT_TRUE(gone());
    EXPECT_EQ(completions, 1);

    show(Type::center);
    overlay->btnCloseTapped(nullptr);
    // The transform holds its end value at once, like the frames of the other styles, and only the
    // drawing lags behind.
    EXPECT_EQ(content->transform(), CGAffineTransform::makeScale(0.01, 0.01));
    EXPECT_EQ(content->center(), contentStart.center());
    // The frame includes the transform: 335 * 0.01 = 3.35. Scaling works about the centre, which
    // is why the centre stays where it was.
    EXPECT_NEAR(content->frame().width(), 3.35, 1e-9);
    RunLoop::main().advance(0.299);
    EXPECT_FALSE(gone());
    RunLoop::main().advance(0.002);
    EXPECT_TRUE(gone());
}

TEST_F(PopUpOverlayTest, TheContentIsDrawnOnItsWayWhileTheModelHoldsTheEnd) {
    useScreen(375, 667);
    show(Type::bottom);
    overlay->hidePopUp(content);
    RunLoop::main().advance(0.15);
    ASSERT_TRUE(content->presentation());
    // Maps the content's own top-left corner through the transform being drawn, which gives its
    // place on the way and not the one in the frame.
    CGFloat drawnTop = content->presentation()->toSuperview.apply(CGPoint{0, 0}).y;
    // Halfway in time, the top must be clearly between its start at 200 and its end at 667. The
    // margins of 50 leave the easing curve open.
    EXPECT_GT(drawnTop, contentStart.minY() + 50);
    EXPECT_LT(drawnTop, 667 - 50);
    EXPECT_EQ(content->frame().minY(), 667);
    EXPECT_TRUE(renderViewToPNG(*window, testOutputPath("popup-overlay-bottom-midway.png"), 1));

    // A width that goes to nothing is drawn narrowing from the left edge.
    show(Type::leftToCenter);
    overlay->hidePopUp(content);
    // The slide to the edge takes 0.05 and the narrowing the remaining 0.25, so this lands in the
    // middle of the second step.
    RunLoop::main().advance(0.05 + 0.125);
    EXPECT_EQ(content->frame().width(), 0);
    ASSERT_EQ(overlay->subviews().size(), 3u);  // backdrop, content, and its shrinking picture
    auto picture = overlay->subviews().back();
    ASSERT_TRUE(picture->presentation());
    CGPoint right = picture->presentation()->toSuperview.apply(
        CGPoint{picture->bounds().maxX(), picture->bounds().minY()});
    // The right edge runs from 335 to 0. Even speed would put it near 167 here; the wide limits
    // allow for easing.
    EXPECT_GT(right.x, 80);
    EXPECT_LT(right.x, 300);
    EXPECT_NEAR(picture->presentation()->toSuperview.apply(picture->bounds().origin).x, 0, 1e-6);
    EXPECT_TRUE(renderViewToPNG(*window, testOutputPath("popup-overlay-left-narrowing.png"), 1));
    // The clock is now at 0.375, past the end at 0.3, so the temporary picture must have been
    // removed too.
    RunLoop::main().advance(0.2);
    EXPECT_TRUE(gone());
    EXPECT_FALSE(picture->superview());
}

TEST_F(PopUpOverlayTest, AStoppedStepEndsTheChainWhereItWasLeft) {
    struct Case {
        const char* name;
        double stopAt;
        CGRect left;
    };
    // topToCenter: 0.2 s to the top, then 0.1 s to no height.
    for (const Case& c : {Case{"in the first step", 0.1, {20, 0, 335, 300}},
                          Case{"in the second step", 0.25, {20, 0, 335, 0}}}) {
        SCOPED_TRACE(c.name);
        show(Type::topToCenter);
        int completions = 0;
        overlay->hidePopUp(content, [&] { ++completions; });
        RunLoop::main().advance(c.stopAt);
        // Removing the animations ends the step as unfinished, so the chain neither goes on nor
        // cleans up, and the caller's completion is not called.
        content->layer().removeAllAnimations();
        RunLoop::main().advance(2);
        EXPECT_EQ(content->frame(), c.left);
        EXPECT_EQ(content->superview(), overlay);
        EXPECT_EQ(overlay->superview(), window);
        EXPECT_TRUE(blur->image());
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(content->presentation());
        overlay->removeFromSuperview();
    }
    // Taking the content off the screen stops its step the same way.
    show(Type::rightToCenter);
    int completions = 0;
    overlay->hidePopUp(content, [&] { ++completions; });
    // The whole overlay is taken away, but the content remains its subview: an interrupted hide
    // must not remove it.
    overlay->removeFromSuperview();
    RunLoop::main().advance(1);
    EXPECT_EQ(content->superview(), overlay);
    EXPECT_EQ(completions, 0);
}

TEST_F(PopUpOverlayTest, OnlyTheTopmostSubviewMovesAndTheRestGoesWithTheOverlay) {
    show(Type::rightToCenter);
    auto below = content;
    auto top = std::make_shared<UIView>(CGRect{40, 300, 100, 100});
    // Now the last subview, so the close tap has to pick this one although the old content is
    // still there.
    overlay->addSubview(top);
    overlay->btnCloseTapped(nullptr);
    EXPECT_EQ(top->frame().minX(), 375);
    EXPECT_EQ(below->frame(), contentStart);
    EXPECT_EQ(UIViewAnimation::runningAnimations(*below), 0);
    // Just past the 0.3 seconds this style takes.
    RunLoop::main().advance(0.31);
    EXPECT_FALSE(top->superview());
    EXPECT_EQ(below->superview(), overlay);  // still the overlay's, which has left the window
    EXPECT_FALSE(overlay->superview());
    EXPECT_FALSE(below->window());
}

TEST_F(PopUpOverlayTest, AnInterfaceFileConnectsTheBackdropAndTheCloseAction) {
    auto file = InterfaceFile::parse(R"({
      "view": {"class": "PopUpOverlay", "frame": [0, 0, 375, 812], "subviews": [
        {"class": "UIImageView", "outlet": "imgVBlur", "frame": [0, 0, 375, 812]},
        {"class": "UIButton", "id": "btnOutside", "frame": [0, 0, 375, 812],
         "actions": [{"event": "touchUpInside", "selector": "btnCloseTappedWithSender:"}]},
        {"class": "UIView", "id": "viewContent", "frame": [20, 200, 335, 300]}
      ]}})",
                                     "Overlay.json");
    // There is no owner, so the outlet and the button's action have to connect to the root view of
    // the file, which is the overlay itself.
    auto loaded = std::dynamic_pointer_cast<PopUpOverlay>(file->instantiate(nullptr));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->shouldOutSideClick);
    EXPECT_EQ(loaded->type, Type::none);
    ASSERT_TRUE(loaded->imgVBlur);
    window->addSubview(loaded);
    // Subviews keep the order of the file: backdrop, button, content.
    auto button = std::dynamic_pointer_cast<UIButton>(loaded->subviews()[1]);
    ASSERT_TRUE(button);
    button->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(loaded->superview(), window);  // the defaults ignore the tap
    loaded->shouldOutSideClick = true;
    button->sendActions(UIControlEvents::touchUpInside);
    // The style is still none, so the overlay is gone as soon as the tap returns.
    EXPECT_FALSE(loaded->superview());
    // Of the three subviews only the topmost, the content, was taken out; the backdrop and the
    // button stay with the overlay.
    EXPECT_EQ(loaded->subviews().size(), 2u);
}

}  // namespace
