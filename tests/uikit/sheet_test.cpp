// How a sheet looks and moves: the screen behind pushed back and dimmed on a phone, dimmed on a
// tablet, the slide in and out, and a finger dragging it down.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/RunLoop.h"
#include "support/Printers.h"
#include "uikit/ModalPresenter.h"
#include "uikit/UIColor.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

// Answers whether the sheet may close and counts the closings reported to it, so a test can check
// both the veto and the notice.
class Delegate : public UIAdaptivePresentationControllerDelegate {
public:
    bool presentationControllerShouldDismiss(UIPresentationController&) override { return allow; }
    void presentationControllerDidDismiss(UIPresentationController&) override { ++dismissed; }
    bool allow = true;
    int dismissed = 0;
};

class SheetTest : public ::testing::Test {
protected:
    // Each test calls this first with its own screen size, since the size decides which style a
    // sheet resolves to. The window and root are null until then, which is why TearDown tests the
    // window.
    void start(double width, double height) {
        RunLoop::main().reset();
        UIScreen::setMain(width, height, 2);
        UIViewAnimation::setAnimationsEnabled(true);
        window = std::make_shared<UIWindow>();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        RunLoop::main().reset();
    }
    // Returns with the slide-in only begun. The caller advances the clock to the moment it wants
    // to look at.
    std::shared_ptr<UIViewController> presentSheet() {
        auto sheet = std::make_shared<UIViewController>();
        root->present(sheet, true);
        return sheet;
    }
    // Layout runs after the clock has moved, so the frames read next belong to the new time.
    // advance(0) lays out without letting time pass.
    void advance(double s) {
        RunLoop::main().advance(s);
        window->layoutIfNeeded();
    }
    // Where the root's view is seen, in the window.
    CGRect rootSeen() const { return root->view()->frame(); }
    CGRect containerSeen(const UIViewController& vc) const {
        return ModalPresenter::containerView(vc)->frame();
    }
    // Reads 0 both when there is no dimming view and when it has been taken out of the view tree,
    // so callers need not tell the two apart.
    double dimming(const UIViewController& vc) const {
        auto d = ModalPresenter::dimmingView(vc);
        return d && d->superview() ? d->alpha() : 0;
    }
    // A finger on the sheet, moved down by `dy` over `seconds` in frames, then lifted.
    void dragSheet(double dy, double seconds) {
        // Below the resting top of a phone sheet at 57, so the finger starts on the sheet.
        CGPoint at{200, 400};
        double t = RunLoop::main().now();
        presenter().trackSheetTouch(UITouchPhase::began, at, t);
        // Even steps give a steady speed of dy / seconds. For 120 points in 0.05 seconds each step
        // is 6 points in 2.5 milliseconds, or 2400 points a second.
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            // The clock moves before each touch is sent, so the timestamps grow and a speed can be
            // worked out from them.
            RunLoop::main().advance(seconds / steps);
            presenter().trackSheetTouch(UITouchPhase::moved, {at.x, at.y + dy * i / steps},
                                        RunLoop::main().now());
        }
        // The lift comes at the place and time of the last move, with no pause that would slow the
        // finger down.
        presenter().trackSheetTouch(UITouchPhase::ended, {at.x, at.y + dy}, RunLoop::main().now());
    }

    ModalPresenter& presenter() const { return ModalPresenter::of(*window); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
};

}  // namespace

TEST_F(SheetTest, APhoneSheetPushesThePresenterBackAndDimsIt) {
    start(390, 844);
    auto sheet = presentSheet();
    advance(0.15);
    // Mid-slide: everything part of the way.
    double midScale = rootSeen().width() / 390;
    EXPECT_LT(midScale, 1);
    // The resting scale is 358 / 390, about 0.918, so the value must lie clearly between that and
    // 1.
    EXPECT_GT(midScale, 358.0 / 390 + 0.005);
    EXPECT_GT(dimming(*sheet), 0.02);
    EXPECT_LT(dimming(*sheet), 0.38);
    EXPECT_GT(containerSeen(*sheet).minY(), 57 + 20) << "the sheet is still rising";

    advance(1);
    // At rest: 16 points in on each side, its top just under the status bar, dimmed, with
    // rounded corners, on black; the sheet 10 points below it, square on the bottom edge.
    EXPECT_NEAR(rootSeen().width(), 358, 0.5);
    EXPECT_NEAR(rootSeen().minY(), 47, 0.5);
    EXPECT_NEAR(root->view()->layer().cornerRadius(), 10, 1e-9);
    EXPECT_TRUE(root->view()->clipsToBounds());
    EXPECT_NEAR(dimming(*sheet), 0.4, 1e-9);
    EXPECT_TRUE(window->backgroundColor() &&
                window->backgroundColor()->cgColor() == UIColor::black()->cgColor());
    EXPECT_NEAR(containerSeen(*sheet).minY(), 57, 0.5);
    EXPECT_GT(containerSeen(*sheet).maxY(), 844) << "the lower corners lie past the edge";
    // The sheet's own view ends at the screen edge, 787 points high, although its container
    // reaches further down.
    EXPECT_NEAR(sheet->view()->frame().height(), 844 - 57, 0.5);
    // At rest nothing changes when the window lays out again, so a still screen draws nothing.
    window->clearChangesToRender();
    // Asks for a layout pass that would otherwise be skipped. The changes were cleared just
    // before, so anything reported afterwards comes from this pass.
    window->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_FALSE(window->hasChangesToRender());

    // Going, it slides down whole (no fade) and the presenter comes forward again.
    sheet->dismiss(true);
    advance(0.15);
    EXPECT_GT(containerSeen(*sheet).minY(), 57 + 20);
    EXPECT_EQ(ModalPresenter::containerView(*sheet)->alpha(), 1);
    EXPECT_GT(rootSeen().width(), 358.5);
    advance(1);
    // An exact identity, not merely a scale close to 1: the presenter must be left with no trace
    // of the effect.
    EXPECT_TRUE(root->view()->transform().isIdentity());
    EXPECT_EQ(root->view()->layer().cornerRadius(), 0);
    EXPECT_EQ(dimming(*sheet), 0);
    // The black behind the pushed-back screen is taken away too, leaving the window without a
    // background colour as before.
    EXPECT_FALSE(window->backgroundColor());
}

// At 768 by 1024 the default style resolves to a form sheet. It dims the whole window but leaves
// the presenter's transform alone.
TEST_F(SheetTest, ATabletFormSheetDimsWithoutPushingBack) {
    start(768, 1024);
    auto sheet = presentSheet();
    advance(1);
    EXPECT_EQ(ModalPresenter::resolvedStyle(*sheet), UIModalPresentationStyle::formSheet);
    EXPECT_TRUE(root->view()->transform().isIdentity());
    EXPECT_NEAR(dimming(*sheet), 0.4, 1e-9);
    EXPECT_EQ(ModalPresenter::dimmingView(*sheet)->frame(), window->bounds());
}

// The presentation stays the same throughout while its resolved style follows the orientation, so
// the dimming, the push-back and the swipe rule must all be worked out again at each turn.
TEST_F(SheetTest, ASheetTurnedFullScreenIsNoSheetUntilItTurnsBack) {
    start(390, 844);
    auto sheet = presentSheet();
    advance(1);
    window->setOrientation(UIInterfaceOrientation::landscapeRight);
    advance(0);
    EXPECT_FALSE(presenter().topSheet());
    EXPECT_FALSE(presenter().dismissTopSheetIfAllowed());
    EXPECT_EQ(dimming(*sheet), 0);
    EXPECT_TRUE(root->view()->transform().isIdentity());
    // Long enough to close a portrait sheet, but this one is now full screen, so the drag must
    // leave it presented.
    dragSheet(300, 0.3);
    advance(1);
    EXPECT_EQ(root->presentedViewController(), sheet);

    window->setOrientation(UIInterfaceOrientation::portrait);
    advance(0);
    EXPECT_EQ(presenter().topSheet(), sheet);
    EXPECT_NEAR(dimming(*sheet), 0.4, 1e-9);
}

// Each pass presents a new sheet, drags it slowly by 60 points and lets it spring back, then makes
// the drag from the table. The first drag also shows that an abandoned one leaves nothing behind
// to affect the next.
TEST_F(SheetTest, ADragFollowsTheFingerAndClosesOnlyPastTheThresholdOrOnAFlick) {
    start(390, 844);
    struct Case {
        double dy, seconds;
        bool allowed, closes;
    };
    // A third of the 787 point sheet is about 262 points. The drag of 150 is below that at 300
    // points a second; the one of 120 is shorter still, but its 2400 points a second close the
    // sheet.
    const Case cases[] = {
        {150, 0.5, true, false},   // short and slow: springs back
        {400, 0.8, true, true},    // past a third of the sheet
        {120, 0.05, true, true},   // flicked
        {400, 0.8, false, false},  // the sheet refuses: it gives a little and springs back
    };
    for (const auto& c : cases) {
        auto sheet = presentSheet();
        auto delegate = std::make_shared<Delegate>();
        delegate->allow = c.allowed;
        sheet->presentationController()->delegate = delegate;
        advance(1);

        CGPoint at{200, 400};
        presenter().trackSheetTouch(UITouchPhase::began, at, RunLoop::main().now());
        // After 4 points the touch is still passed on, so a tap with a slightly moving finger
        // reaches the views. At 60 points the sheet has taken it.
        EXPECT_EQ(presenter().trackSheetTouch(UITouchPhase::moved, {at.x, at.y + 4},
                                              RunLoop::main().now()),
                  ModalPresenter::SheetTouch::passed)
            << "a small movement is still the views' touch";
        // Time passes between the moves so that 56 points in 0.3 seconds stays too slow for a
        // flick.
        RunLoop::main().advance(0.3);
        EXPECT_EQ(presenter().trackSheetTouch(UITouchPhase::moved, {at.x, at.y + 60},
                                              RunLoop::main().now()),
                  ModalPresenter::SheetTouch::taken);
        window->layoutIfNeeded();
        double top = containerSeen(*sheet).minY();
        if (c.allowed) {
            // The top is at 117, the full 60 points from its rest, so the first few points that
            // were passed on are not lost.
            EXPECT_NEAR(top, 57 + 60, 0.5) << "the sheet follows the finger";
        } else {
            EXPECT_GT(top, 57 + 5);
            EXPECT_LT(top, 57 + 60) << "a sheet that may not close gives less";
        }
        // The finger rests before lifting, so the lift carries no speed.
        RunLoop::main().advance(0.1);
        presenter().trackSheetTouch(UITouchPhase::ended, {at.x, at.y + 60}, RunLoop::main().now());
        advance(1);
        EXPECT_NEAR(containerSeen(*sheet).minY(), 57, 0.5) << "springs back";

        dragSheet(c.dy, c.seconds);
        advance(1);
        EXPECT_EQ(root->presentedViewController() == nullptr, c.closes) << c.dy << " " << c.seconds;
        // A close by dragging is reported exactly once, and a sheet that springs back reports
        // nothing. This is checked before the dismissal from code below.
        EXPECT_EQ(delegate->dismissed, c.closes ? 1 : 0);
        if (!c.closes) {
            EXPECT_NEAR(containerSeen(*sheet).minY(), 57, 0.5);
            // Frees the root for the next case, since a second present over a sheet still showing
            // would be refused.
            sheet->dismiss(false);
        }
    }
}
