/*
 * Checks the screen helpers: loading a screen by its type or name, showing alerts, finding the
 * top-most screen, opening links and asking for a review. The fixture's launch() starts the
 * application and puts a plain root screen in its window. Tests then act on that root, let the run
 * loop do the pending work and read the outcome from the window, the application or the recorded
 * review prompts. A test must call launch() before it touches the window or the root; the nib test
 * needs neither.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "game/HowToPlayVC.h"
#include "kit/ParentViewController.h"
#include "kit/ScreenHelpers.h"
#include "storekit/SKStoreReviewController.h"
#include "support/LaunchFixture.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITabBarController.h"
#include "uikit/UIWindow.h"

// A screen class with no interface file of its own.
class FilelessScreen : public ParentViewController {
public:
    VM_CLASS(FilelessScreen, ParentViewController)
};
// The class has no outlets to bind, so the registration body stays empty.
VM_REGISTER_CLASS(FilelessScreen, ParentViewController) {}

namespace {

namespace fs = std::filesystem;

class ScreenHelpersTest : public LaunchFixture {
protected:
    // The review record belongs to the class, not to an object, so without this call prompts from
    // one test would still be counted in the next.
    void TearDown() override {
        LaunchFixture::TearDown();
        SKStoreReviewController::clearRecord();
    }
    // The application as the program starts it, on a device profile, with a plain screen of
    // our own as the window's root.
    void launch(const std::string& profile = "") {
        // The run loop is shared by the whole process. It is reset before the launch, not after,
        // so that work queued by the launch itself is kept for runUntilIdle() below.
        RunLoop::main().reset();
        useFreshSettings("helpers-");
        LaunchOptions options;
        options.deviceProfile = profile;
        app = UIApplication::launch(options);
        window = app->keyWindow();
        // A failed ASSERT returns from launch() only, not from the test that called it, and root
        // is then still empty.
        ASSERT_TRUE(window);
        root = std::make_shared<FilelessScreen>();
        window->setRootViewController(root);
        RunLoop::main().runUntilIdle();
    }
    // Gives null both when nothing is presented and when the top screen is not an alert, so tests
    // assert the result before using it.
    std::shared_ptr<UIAlertController> shownAlert() const {
        return std::dynamic_pointer_cast<UIAlertController>(window->topPresentedController());
    }
    // Moves the run loop's time on by 1, where runUntilIdle() takes no time. Tests call it after
    // showing or tapping an alert, before they look at what is presented.
    void settle() { RunLoop::main().advance(1); }

    // Both are empty until launch() fills them, and a second launch() in the same test would
    // replace them.
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<FilelessScreen> root;
};

TEST_F(ScreenHelpersTest, LoadFromNibNamesTheFileAfterTheTypeItIsCalledOn) {
    EXPECT_EQ(loadFromNib<HowToPlayVC>()->nibName(), std::optional<std::string>("HowToPlayVC"));
    // Here the class is looked up by its name at run time, so the result has a general screen type
    // and needs the cast below to prove what was made. An unknown name gives null.
    auto byName = loadFromNib("HowToPlayVC");
    EXPECT_TRUE(std::dynamic_pointer_cast<HowToPlayVC>(byName));
    EXPECT_EQ(byName->nibName(), std::optional<std::string>("HowToPlayVC"));
    EXPECT_EQ(loadFromNib("NoSuchScreen"), nullptr);

    // No file is looked for until the view is needed; a class without one gets a plain view.
    auto fileless = loadFromNib<FilelessScreen>();
    EXPECT_EQ(fileless->nibName(), std::optional<std::string>("FilelessScreen"));
    // This has to come before the call to view(), which is what loads the view.
    EXPECT_FALSE(fileless->isViewLoaded());
    EXPECT_TRUE(fileless->view());
}

TEST_F(ScreenHelpersTest, AOneButtonAlertWithoutTitleOnlyCloses) {
    launch();
    showAlert(*root, std::nullopt, "Device not found.", "Okay");
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyle::alert);
    // The title was passed as none, yet it reads back as an empty string.
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), std::optional<std::string>("Device not found."));
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"Okay"});
    EXPECT_EQ(alert->actions().front()->style(), UIAlertActionStyle::defaultStyle);
    EXPECT_EQ(alert->popoverPresentationController(), nullptr);  // a phone shows no popover

    // Does nothing when the folder is already there. The picture is taken before the tap, while
    // the alert is still on screen.
    fs::create_directories(VELMORAS_TEST_OUTPUT_DIR);
    EXPECT_TRUE(app->writeScreenshot(VELMORAS_TEST_OUTPUT_DIR "/alert-device-not-found.png"));

    EXPECT_TRUE(alert->tapButton("Okay"));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ScreenHelpersTest, ATwoButtonAlertKeepsTheArgumentOrderAndCallsTheTappedHandler) {
    launch();
    // The handler captures both locals by reference, so they must live until the last settle() of
    // the test.
    std::vector<std::string> tapped;
    std::shared_ptr<UIAlertAction> received;
    // The arguments run title, message, then a title and a handler for each button: "no" without a
    // handler first, "Yes" with one second.
    showTwoActionAlert(*root, "Share the love!", std::nullopt, "no", nullptr, "Yes",
                       [&](const std::shared_ptr<UIAlertAction>& action) {
                           tapped.push_back("Yes");
                           received = action;
                       });
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Share the love!");
    EXPECT_EQ(alert->message(), std::optional<std::string>(""));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), std::optional<std::string>("no"));
    EXPECT_EQ(alert->actions()[1]->title(), std::optional<std::string>("Yes"));
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"no", "Yes"}));
    // Even "no" has the default style, not a cancel style, so nothing but the argument order
    // decides where the buttons stand.
    for (const auto& action : alert->actions()) {
        EXPECT_EQ(action->style(), UIAlertActionStyle::defaultStyle);
    }

    alert->tapButton("Yes");
    settle();
    EXPECT_EQ(tapped, std::vector<std::string>{"Yes"});
    // The handler receives the very action object that was tapped, not a copy. The local alert
    // pointer keeps the actions reachable after the alert has closed.
    EXPECT_EQ(received, alert->actions()[1]);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    showTwoActionAlert(*root, std::nullopt, "m", "no", nullptr, "Yes", nullptr);
    settle();
    ASSERT_TRUE(shownAlert());
    shownAlert()->tapButton("no");  // no handler: the alert only closes
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Still 1 from the first alert: tapping "no" on the second one did not run the earlier
    // handler.
    EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(ScreenHelpersTest, OnATabletTheAlertIsAnchoredToThePresentingScreensView) {
    launch("tablet");
    showAlert(*root, "t", "m", "Okay");
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    auto popover = alert->popoverPresentationController();
    ASSERT_TRUE(popover);
    // The popover holds its source view weakly, hence the lock(). The anchor is the view of the
    // screen passed to showAlert.
    EXPECT_EQ(popover->sourceView.lock(), root->view());
    // No rectangle is given, so the view alone serves as the anchor.
    EXPECT_FALSE(popover->sourceRect.has_value());
}

TEST_F(ScreenHelpersTest, TopMostFollowsNavigationTabsAndPresentedScreens) {
    launch();
    // The two kinds of empty container differ. Null and a navigation controller with an empty
    // stack both give null, while a tab bar controller without tabs, just below, gives itself.
    EXPECT_EQ(topMostViewController(nullptr), nullptr);
    EXPECT_EQ(topMostViewController(std::make_shared<UINavigationController>()), nullptr);

    auto emptyTabs = std::make_shared<UITabBarController>();
    EXPECT_EQ(topMostViewController(emptyTabs), emptyTabs);

    // Root presents a navigation controller showing B, which presents C.
    auto b = std::make_shared<FilelessScreen>();
    auto c = std::make_shared<FilelessScreen>();
    // The walk from root is: presented navigation controller, its top screen b, then c, which b
    // presents. Stopping at any earlier step would give the wrong screen.
    root->present(std::make_shared<UINavigationController>(b), false);
    b->present(c, false);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(b->presentedViewController(), c);
    EXPECT_EQ(topMostViewController(root), c);
    EXPECT_EQ(topMostViewController(window->rootViewController()), c);

    // A tab bar controller goes through its selected tab, then that tab's stack.
    auto d = std::make_shared<FilelessScreen>();
    auto e = std::make_shared<FilelessScreen>();
    auto tabs = std::make_shared<UITabBarController>();
    // The first tab wraps d in a navigation controller and the second is e itself. Tab 0 is
    // selected to begin with, so the walk first ends at d, and at e once index 1 is chosen. These
    // tabs are in no window, so the walk needs only the controller it is given.
    tabs->setViewControllers({std::make_shared<UINavigationController>(d), e}, false);
    EXPECT_EQ(topMostViewController(tabs), d);
    tabs->setSelectedIndex(1);
    EXPECT_EQ(topMostViewController(tabs), e);

    // From the key window's root: the same walk as from the root itself.
    EXPECT_EQ(topMostViewControllerOfKeyWindow(), c);
}

// A link that forms no URL opens nothing and says so; the checked form also asks the system
// first, which refuses schemes the desktop cannot open.
TEST_F(ScreenHelpersTest, LinksOpenOutsideOnlyWhenTheyFormAURL) {
    launch();
    struct Case {
        const char* link;
        bool checked;
        bool answer;
        bool opened;
    };
    const Case cases[] = {
        {"https://apps.example.com/app/id1?action=write-review", false, true, true},
        {"https://apps.example.com/app/id1?action=write-review", true, true, true},
        {"", false, false, false},
        {"https://bad link/", false, false, false},
        {"https://bad link/", true, false, false},
        {"ftp://files.example.com/", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + (c.checked ? " (checked)" : ""));
        // The list of opened URLs grows through the loop, so each case compares with the count
        // just before it. The first two rows add one each and the other four add nothing.
        const size_t before = app->openedURLs().size();
        EXPECT_EQ(c.checked ? openOutsideWhenAble(c.link) : openOutside(c.link), c.answer);
        ASSERT_EQ(app->openedURLs().size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(app->openedURLs().back().url, c.link);
        }
    }
}

TEST_F(ScreenHelpersTest, TheReviewRequestWaitsForTheMainQueueAndAnActiveScene) {
    launch();
    requestReviewInCurrentScene();
    EXPECT_TRUE(SKStoreReviewController::promptTimes().empty());  // deferred
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(SKStoreReviewController::promptTimes().size(), 1u);

    // Back to zero prompts, so that the second half cannot pass or fail on the first request.
    SKStoreReviewController::clearRecord();
    settle();
    // Clears whatever is presented over the root, so the second request starts from a bare screen
    // and differs by the inactive application.
    window->rootViewController()->dismiss(false);
    settle();
    app->resignActive();
    requestReviewInCurrentScene();
    // The queue is run here as well, so an empty record means the request was dropped for want of
    // an active scene, not that it is still waiting.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(SKStoreReviewController::promptTimes().empty());
}

}  // namespace
