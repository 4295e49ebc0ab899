// Alerts and the rating prompt, presented in a real window on the manual clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "Finger.h"
#include "foundation/RunLoop.h"
#include "kit/AppColors.h"
#include "storekit/SKStoreReviewController.h"
#include "storekit/SKStoreReviewPromptController.h"
#include "support/Printers.h"
#include "uikit/ModalPresenter.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIEvent.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

namespace {

// Makes the folder on each call, so a screenshot test can run first or alone; a folder that
// already exists is fine.
std::string outputPath(const std::string& name) {
    std::filesystem::create_directories(VELMORAS_TEST_OUTPUT_DIR);
    return std::string(VELMORAS_TEST_OUTPUT_DIR) + "/" + name;
}

// Counts the touches that reach it.
class TouchRecorder : public UIView {
public:
    using UIView::UIView;
    int touches = 0;
    // Counts calls, not fingers: one call with several touches in its list still adds one.
    void touchesBegan(const UITouchList&, const UIEvent*) override { ++touches; }
};

// The screen, the run loop, the animation switch and the review record are shared by the whole
// process, so each test starts by putting them into a known state and only then builds its own
// window. Tests move time with RunLoop::main().advance; nothing waits on the real clock.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the window is made, since the window takes its size from the main
        // screen's bounds.
        UIScreen::setMain(390, 844, 3);
        RunLoop::main().reset();
        UIViewAnimation::setAnimationsEnabled(true);
        // Tests compare the complete list of prompt times, so entries left by an earlier test
        // would make them fail.
        SKStoreReviewController::clearRecord();
        window = std::make_shared<UIWindow>(UIScreen::main()->bounds());
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        // The popover test switches to a tablet screen; this puts the phone size back for whatever
        // runs next.
        UIScreen::setMain(390, 844, 3);
    }

    // Adds one action per pair, in the order given, which need not be the order shown. With
    // `calls`, each handler appends its own action's title; the pointer is captured as it is, so
    // the vector must outlive any tap on the alert.
    std::shared_ptr<UIAlertController> alertWith(
        const std::vector<std::pair<std::string, UIAlertActionStyle>>& actions,
        std::vector<std::string>* calls = nullptr) {
        auto alert =
            std::make_shared<UIAlertController>("Title", "Message", UIAlertControllerStyle::alert);
        for (const auto& [title, style] : actions) {
            // Left empty when `calls` is null, which gives the action no handler at all.
            UIAlertAction::Handler handler;
            if (calls)
                handler = [calls](const std::shared_ptr<UIAlertAction>& a) {
                    calls->push_back(*a->title());
                };
            alert->addAction(std::make_shared<UIAlertAction>(title, style, handler));
        }
        return alert;
    }

    void present(const std::shared_ptr<UIViewController>& vc) {
        root->present(vc, true);
        // Animations are on, so a second is let pass for the opening to finish; the layout after
        // it settles the frames that taps and placement checks read.
        RunLoop::main().advance(1);
        window->layoutIfNeeded();
    }

    // A finger down and up at a point of the window, through hit-testing as the window does.
    void tapAt(CGPoint p) {
        Finger finger(window);
        // A failed ASSERT returns from this helper only: the test is marked failed, but its next
        // lines still run.
        ASSERT_TRUE(finger.down(p)) << "nothing takes a touch there";
        finger.up(p);
    }
    void tap(const std::shared_ptr<UIView>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(Finger(window).tapCentre(*view)) << "nothing takes a touch there";
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
};

using Titles = std::vector<std::string>;
using S = UIAlertActionStyle;

// ---- alerts ---------------------------------------------------------------------------------

TEST_F(AlertTest, TappedButtonClosesTheAlertAndCallsOnlyItsOwnHandler) {
    struct Case {
        std::string tapped;
        bool withHandlers;
        Titles expectedCalls;
    };
    const std::vector<Case> cases = {
        {"Yes \xF0\x9F\x8E\x89", true, {"Yes \xF0\x9F\x8E\x89"}},
        {"no \xF0\x9F\x98\x9E", true, {"no \xF0\x9F\x98\x9E"}},
        {"Yes \xF0\x9F\x8E\x89", false, {}},  // without a handler a button only closes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapped + (c.withHandlers ? " with handlers" : " without"));
        Titles calls;
        // Each case presents a new alert on the same root, which works because the case before
        // ended with its alert closed.
        auto alert = alertWith(
            {{"no \xF0\x9F\x98\x9E", S::defaultStyle}, {"Yes \xF0\x9F\x8E\x89", S::defaultStyle}},
            c.withHandlers ? &calls : nullptr);
        present(alert);
        ASSERT_EQ(root->presentedViewController(), alert);
        EXPECT_EQ(alert->buttonTitles(), (Titles{"no \xF0\x9F\x98\x9E", "Yes \xF0\x9F\x8E\x89"}));
        for (const auto& a : alert->actions())
            if (a->title() == c.tapped) tap(alert->buttonFor(a));
        // The handler runs as the alert starts to close, a second tap does nothing.
        EXPECT_EQ(calls, c.expectedCalls);
        // The clock has not moved since the tap, so the alert is still closing here. The false
        // result and the unchanged calls show that a button cannot fire twice in that time.
        EXPECT_FALSE(alert->tapButton(c.tapped));
        EXPECT_EQ(calls, c.expectedCalls);
        RunLoop::main().advance(1);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

TEST_F(AlertTest, MissingTitleReadsAsEmptyAndTheDriverCanTapByTitle) {
    auto alert = std::make_shared<UIAlertController>(std::nullopt, "Device not found.",
                                                     UIAlertControllerStyle::alert);
    alert->addAction(std::make_shared<UIAlertAction>("Okay", S::defaultStyle));
    present(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "Device not found.");
    EXPECT_EQ(alert->buttonTitles(), (Titles{"Okay"}));
    // A title that no button has returns false and leaves the alert open, so the tap on "Okay"
    // after it still works.
    EXPECT_FALSE(alert->tapButton("Cancel"));
    EXPECT_TRUE(alert->tapButton("Okay"));
    RunLoop::main().advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AlertTest, ButtonPlacementFollowsCountStyleAndLength) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, UIAlertActionStyle>> actions;
        Titles shown;
        bool sideBySide;
    };
    const std::vector<Case> cases = {
        {"two: side by side in order",
         {{"A", S::defaultStyle}, {"B", S::destructive}},
         {"A", "B"},
         true},
        {"two: cancel on the left",
         {{"A", S::defaultStyle}, {"Cancel", S::cancel}},
         {"Cancel", "A"},
         true},
        {"three: stacked, cancel last",
         {{"Cancel", S::cancel}, {"A", S::defaultStyle}, {"B", S::defaultStyle}},
         {"A", "B", "Cancel"},
         false},
        {"two too long for halves: stacked",
         {{"A rather long first button title", S::defaultStyle},
          {"Another long one", S::defaultStyle}},
         {"A rather long first button title", "Another long one"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = alertWith(c.actions);
        present(alert);
        EXPECT_EQ(alert->buttonTitles(), c.shown);
        auto shown = alert->shownActions();
        // Frames are looked up in shown order, not in the order added. For A then Cancel, shown[0]
        // is Cancel, so Cancel must have the smaller minX.
        auto first = alert->buttonFor(shown[0])->frame(),
             second = alert->buttonFor(shown[1])->frame();
        if (c.sideBySide) {
            EXPECT_EQ(first.minY(), second.minY());
            EXPECT_LT(first.minX(), second.minX());
        } else {
            EXPECT_GT(second.minY(), first.minY());
        }
        // The panel is centred in the window and holds every button.
        auto panel = alert->panel()->frame();
        EXPECT_EQ(panel.width(), UIAlertController::kPanelWidth);
        EXPECT_NEAR(panel.midX(), window->bounds().midX(), 0.5);
        EXPECT_NEAR(panel.midY(), window->bounds().midY(), 0.5);
        // Button frames are relative to the panel, so the last button's bottom edge is compared
        // with the panel's height and not with its maxY.
        EXPECT_LE(alert->buttonFor(shown.back())->frame().maxY(), panel.height());
        // Closes without animation, so the root is free for the next case without moving the
        // clock.
        alert->dismiss(false);
    }
}

TEST_F(AlertTest, DimmedBackgroundKeepsTouchesFromTheScreenBelow) {
    auto recorder = std::make_shared<TouchRecorder>(window->bounds());
    root->view()->addSubview(recorder);
    // Proves first that a touch at this point does reach the recorder; without that, the unchanged
    // count under the alert would show nothing.
    tapAt({20, 800});
    ASSERT_EQ(recorder->touches, 1);
    auto alert = alertWith({{"Okay", S::defaultStyle}});
    present(alert);
    tapAt({20, 800});
    EXPECT_EQ(recorder->touches, 1);
    // A tap outside the panel does not close the alert either.
    EXPECT_EQ(root->presentedViewController(), alert);
}

TEST_F(AlertTest, PopoverAnchorOnlyOnATablet) {
    auto onPhone = alertWith({{"Okay", S::defaultStyle}});
    EXPECT_EQ(onPhone->popoverPresentationController(), nullptr);

    // The screen is changed before the second alert is made; the first one was asked while the
    // phone screen was set.
    UIScreen::setMain(768, 1024, 2);
    auto onTablet = alertWith({{"Okay", S::defaultStyle}});
    auto popover = onTablet->popoverPresentationController();
    ASSERT_TRUE(popover);
    // Asking again gives the same object, so settings made through one pointer are seen through
    // the next, as the source view below shows.
    EXPECT_EQ(onTablet->popoverPresentationController(), popover);
    EXPECT_EQ(popover->presentedViewController(), onTablet);
    popover->sourceView = root->view();
    // The popover holds its source view weakly, hence the lock; the view must be kept alive by its
    // owner.
    EXPECT_EQ(onTablet->popoverPresentationController()->sourceView.lock(), root->view());
    EXPECT_FALSE(popover->sourceRect.has_value());
}

TEST_F(AlertTest, ScreenshotOfTheRatingAlert) {
    root->view()->setBackgroundColor(gradientPatternColor(root->view()->bounds().size));
    auto alert = std::make_shared<UIAlertController>(
        "Share the love! \xF0\x9F\x90\xA3",
        "Rate Velmoras \xE2\xAD\x90\xE2\xAD\x90\xE2\xAD\x90\xE2\xAD\x90\xE2\xAD\x90 \nto get us to "
        "#1",
        UIAlertControllerStyle::alert);
    alert->addAction(std::make_shared<UIAlertAction>("no \xF0\x9F\x98\x9E", S::defaultStyle));
    alert->addAction(std::make_shared<UIAlertAction>("Yes \xF0\x9F\x8E\x89", S::defaultStyle));
    present(alert);
    std::string error;
    // Passes when the file is written; the pixels are not compared, so the picture is for looking
    // at. Scale 3 turns 390 points of width into 1170 pixels.
    ASSERT_TRUE(renderViewToPNG(*window, outputPath("alert-rating.png"), 3, &error)) << error;
}

// ---- the rating prompt ----------------------------------------------------------------------

TEST_F(AlertTest, ReviewPromptShowsOnTheTopMostScreenOnceAtATime) {
    auto scene = std::make_shared<UIWindowScene>();
    scene->window = window;
    auto sheet = std::make_shared<UIViewController>();
    // With a sheet already on the root, the prompt has to find the sheet and present from it, not
    // from the root.
    present(sheet);

    RunLoop::main().advance(2);
    // Read before the request, and the clock moves a second before the check, so the recorded time
    // must be that of the request and not of the end of the opening.
    double shownAt = RunLoop::main().now();
    SKStoreReviewController::requestReview(scene);
    RunLoop::main().advance(1);
    auto prompt =
        std::dynamic_pointer_cast<SKStoreReviewPromptController>(window->topPresentedController());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->presentingViewController(), sheet);
    EXPECT_EQ(ModalPresenter::resolvedStyle(*prompt), UIModalPresentationStyle::overFullScreen);
    EXPECT_EQ(SKStoreReviewController::promptTimes(), (std::vector<double>{shownAt}));

    // A second request while it is up is dropped.
    SKStoreReviewController::requestReview(scene);
    EXPECT_EQ(SKStoreReviewController::promptTimes().size(), 1u);

    EXPECT_EQ(prompt->closeTitle(), "Not Now");
    // Stars are indexed from 0, so index 3 is the fourth star and gives a rating of 4. Choosing
    // one also turns the close button from "Not Now" into "Submit".
    tap(prompt->starButtons()[3]);
    EXPECT_EQ(prompt->rating(), 4);
    EXPECT_EQ(prompt->closeTitle(), "Submit");
    std::string error;
    ASSERT_TRUE(renderViewToPNG(*window, outputPath("review-prompt.png"), 3, &error)) << error;
    tap(prompt->closeButton());
    // Drops the test's own reference, so that it does not keep the prompt alive while the checks
    // below ask whether it is gone.
    prompt.reset();
    RunLoop::main().advance(1);
    EXPECT_EQ(window->topPresentedController(), sheet);
    EXPECT_FALSE(SKStoreReviewController::isPromptShown());

    // Once the first prompt has closed, a request counts again: the list grows from 1 to 2, while
    // the dropped request left it at 1.
    SKStoreReviewController::requestReview(scene);
    EXPECT_EQ(SKStoreReviewController::promptTimes().size(), 2u);
}

TEST_F(AlertTest, ReviewPromptNeedsAKeyWindow) {
    // The fixture's own window is key throughout, so an empty record also shows that a request
    // does not fall back to it when its scene is null, has no window or has one that is not key.
    SKStoreReviewController::requestReview(nullptr);
    auto scene = std::make_shared<UIWindowScene>();
    SKStoreReviewController::requestReview(scene);  // no window
    auto other = std::make_shared<UIWindow>(UIScreen::main()->bounds());
    other->setRootViewController(std::make_shared<UIViewController>());
    scene->window = other;  // a window that was never made key
    SKStoreReviewController::requestReview(scene);
    EXPECT_TRUE(SKStoreReviewController::promptTimes().empty());
    EXPECT_EQ(SKStoreReviewPromptController::headline(), "Enjoying Velmoras?");
}

}  // namespace
