// Presentation and dismissal in a real window on the manual clock: the styles' appearance calls,
// chains, the sheet's swipe rule, traits, and a root swapped in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "support/Printers.h"
#include "uikit/ModalPresenter.h"
#include "uikit/UIAlertController.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UITraitCollection.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

// One log shared by the Screen instances, so entries from several controllers fall into a single
// sequence and their order relative to each other can be compared. Tests clear it just before the
// step they check.
std::vector<std::string> calls;

// Writes its appearance callbacks to the shared log as "name.callback". Trait callbacks stay in
// the instance, so they don't disturb the appearance lists.
class Screen : public UIViewController {
public:
    explicit Screen(std::string screenName) : name(std::move(screenName)) {}
    std::string name;
    // One entry for each trait callback, true when a previous collection was passed. The size
    // therefore counts the calls.
    std::vector<bool> traitCallsHadPrevious;
    void viewWillAppear(bool) override { calls.push_back(name + ".willAppear"); }
    void viewDidAppear(bool) override { calls.push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back(name + ".didDisappear"); }
    void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) override {
        traitCallsHadPrevious.push_back(previous != nullptr);
    }
};

class PresentationTest : public ::testing::Test {
protected:
    // The log is cleared a second time after the window is shown, so whatever the root logged
    // while coming on screen does not leak into a test's expected list.
    void SetUp() override {
        RunLoop::main().reset();
        UIScreen::setMain(390, 844, 3);
        UIViewAnimation::setAnimationsEnabled(true);
        calls.clear();
        window = std::make_shared<UIWindow>();
        root = std::make_shared<Screen>("root");
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        calls.clear();
    }
    void TearDown() override {
        // The root goes out before the reset, so work left on the run loop by its removal does not
        // reach the next test.
        window->setRootViewController(nullptr);
        RunLoop::main().reset();
    }
    // One second of manual time, longer than the transitions used here. The clock moves only when
    // advanced, so nothing waits in real time.
    void settle() { RunLoop::main().advance(1); }

    ModalPresenter& presenter() const { return ModalPresenter::of(*window); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<Screen> root;
};

}  // namespace

// The cases share one root, so each pass must end with nothing presented and the root's view
// showing again, or the next present would be refused.
TEST_F(PresentationTest, StylesDecideWhetherThePresenterDisappears) {
    struct Case {
        UIModalPresentationStyle style;
        UIModalPresentationStyle resolved;
        // Stands for two expectations at once: the presenter gets its own appearance calls, and
        // its view is hidden while covered.
        bool presenterGetsCalls;
    };
    const Case cases[] = {
        {UIModalPresentationStyle::automatic, UIModalPresentationStyle::pageSheet, false},
        {UIModalPresentationStyle::fullScreen, UIModalPresentationStyle::fullScreen, true},
        {UIModalPresentationStyle::overFullScreen, UIModalPresentationStyle::overFullScreen, false},
        {UIModalPresentationStyle::overCurrentContext, UIModalPresentationStyle::overCurrentContext,
         false},
    };
    for (const auto& c : cases) {
        calls.clear();
        auto sheet = std::make_shared<Screen>("top");
        sheet->modalPresentationStyle = c.style;
        bool done = false;
        // The completion writes to a local of this pass, so settle() has to run it before the pass
        // ends.
        root->present(sheet, true, [&] { done = true; });
        EXPECT_FALSE(done) << "the completion waits for the transition";
        settle();
        EXPECT_TRUE(done);
        EXPECT_EQ(ModalPresenter::resolvedStyle(*sheet), c.resolved);
        // The calls interleave: for full screen the list is top.willAppear, root.willDisappear,
        // top.didAppear, root.didDisappear. For the other styles only the two "top" entries
        // remain.
        std::vector<std::string> expected{"top.willAppear"};
        if (c.presenterGetsCalls) expected.push_back("root.willDisappear");
        expected.push_back("top.didAppear");
        if (c.presenterGetsCalls) expected.push_back("root.didDisappear");
        EXPECT_EQ(calls, expected) << ::testing::PrintToString(c.style);
        EXPECT_EQ(root->view()->isHidden(), c.presenterGetsCalls)
            << "only full screen takes the presenter off view";

        calls.clear();
        // Called on the presented screen itself, yet it is the screen that goes: the root ends up
        // presenting nothing.
        sheet->dismiss(true);
        settle();
        expected = {"top.willDisappear"};
        if (c.presenterGetsCalls) expected.push_back("root.willAppear");
        expected.push_back("top.didDisappear");
        if (c.presenterGetsCalls) expected.push_back("root.didAppear");
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_FALSE(root->view()->isHidden());
    }
}

// Builds the chain root, nav (holding a), b, and takes it down with one call on the root. Nothing
// is animated, so the results are checked without advancing the clock.
TEST_F(PresentationTest, DismissingFromTheRootRemovesTheWholeChainAndOnlyTheTopGetsCalls) {
    auto a = std::make_shared<Screen>("a");
    auto nav = std::make_shared<UINavigationController>(a);
    root->present(nav, false);
    auto b = std::make_shared<Screen>("b");
    b->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    a->present(b, false);  // from inside the navigation controller: the container presents
    EXPECT_EQ(nav->presentedViewController(), b);
    // The child reports what its container presents, so a and nav both answer b, while b names nav
    // as its presenter.
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), nav);
    std::weak_ptr<Screen> weakB = b;
    // Drops the test's own reference, leaving the chain as b's owner. Otherwise the expiry check
    // below could not succeed.
    b.reset();
    calls.clear();
    bool completed = false;
    root->dismiss(false, [&] { completed = true; });
    EXPECT_TRUE(completed);
    // Both a and the root are Screens and would have logged, so their absence shows that only the
    // topmost controller is told.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.willDisappear", "b.didDisappear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(weakB.expired()) << "the presenter owned the chain; nothing else holds it";
    EXPECT_EQ(window->topPresentedController(), root);
}

TEST_F(PresentationTest, PresentingTwiceIsRefusedAndADismissedScreenCanBePresentedAgain) {
    auto first = std::make_shared<Screen>("first");
    auto second = std::make_shared<Screen>("second");
    root->present(first, false);
    bool secondDone = false;
    // The refusal leaves the first screen in place and the second one's completion has not run. A
    // caller that relies on the completion gets no signal here.
    root->present(second, false, [&] { secondDone = true; });
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(root->presentedViewController(), first);
    // Dismissing frees the root to present again, and the same controller object can be used a
    // second time.
    first->dismiss(false);
    root->present(first, false);
    EXPECT_EQ(root->presentedViewController(), first);
}

TEST_F(PresentationTest, ASheetClosesWithEscapeUnlessTheScreenForbidsIt) {
    auto sheet = std::make_shared<Screen>("sheet");
    root->present(sheet, false);
    // Changed while the sheet is already up: the flag is read at each request, not fixed when
    // presenting.
    sheet->isModalInPresentation = true;
    EXPECT_FALSE(presenter().dismissTopSheetIfAllowed());
    sheet->isModalInPresentation = false;
    // True means the dismissal was accepted. The sheet is checked as gone only after settle() has
    // let the transition finish.
    EXPECT_TRUE(presenter().dismissTopSheetIfAllowed());
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto full = std::make_shared<Screen>("full");
    full->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    root->present(full, false);
    // The flag was not set on this screen, so the style alone causes the refusal.
    EXPECT_FALSE(presenter().dismissTopSheetIfAllowed()) << "only sheets are swiped away";
}

// Follows one screen's record through three steps: presenting gives {false}, the dark appearance
// makes it {false, true}, and turning the window adds a third entry.
TEST_F(PresentationTest, TraitsComeOnceWithoutPreviousThenOnEveryChange) {
    auto screen = std::make_shared<Screen>("s");
    root->present(screen, false);
    ASSERT_EQ(screen->traitCallsHadPrevious, (std::vector<bool>{false}));
    window->setAppearance(UIUserInterfaceStyle::dark);
    EXPECT_EQ(screen->traitCallsHadPrevious, (std::vector<bool>{false, true}));
    EXPECT_EQ(screen->traitCollection()->userInterfaceStyle, UIUserInterfaceStyle::dark);
    window->setOrientation(UIInterfaceOrientation::landscapeLeft);
    EXPECT_EQ(screen->traitCallsHadPrevious.size(), 3u);
    // The 390 by 844 portrait window swaps its sides. The new height of 390 is what makes the
    // vertical size class compact.
    EXPECT_EQ(window->bounds().size, (CGSize{844, 390}));
    EXPECT_EQ(screen->traitCollection()->verticalSizeClass, UIUserInterfaceSizeClass::compact);
    // The root lies under the sheet and still hears of the change.
    EXPECT_EQ(root->traitCallsHadPrevious.back(), true);
}

// The orientation is set before presenting, and the same automatic style that gives a page sheet
// in portrait now resolves to full screen.
TEST_F(PresentationTest, InLandscapeOnAPhoneTheDefaultStyleIsFullScreen) {
    window->setOrientation(UIInterfaceOrientation::landscapeRight);
    auto screen = std::make_shared<Screen>("s");
    root->present(screen, false);
    EXPECT_EQ(ModalPresenter::resolvedStyle(*screen), UIModalPresentationStyle::fullScreen);
}

// The old chain leaves as a group: both "will" calls, topmost first, then both "did" calls, and
// only then does the new root appear. The root gets calls of its own here because the page sheet
// over it had not made it disappear.
TEST_F(PresentationTest, ANewRootTakesTheOldChainOutOfTheWindow) {
    auto over = std::make_shared<Screen>("over");
    root->present(over, false);
    auto next = std::make_shared<Screen>("next");
    // Cleared after presenting, so the list holds only the swap.
    calls.clear();
    window->setRootViewController(next);
    EXPECT_EQ(calls, (std::vector<std::string>{"over.willDisappear", "root.willDisappear",
                                               "over.didDisappear", "root.didDisappear",
                                               "next.willAppear", "next.didAppear"}));
    EXPECT_EQ(over->view()->window(), nullptr);
    EXPECT_EQ(root->view()->window(), nullptr);
    EXPECT_EQ(next->view()->window(), window);
    EXPECT_EQ(window->topPresentedController(), next);
}

TEST_F(PresentationTest, AnAlertLeavesTheStatusBarToTheScreenBelow) {
    // Differs from Screen only in its status bar style, which makes it clear whose preference the
    // window follows.
    struct Dark : Screen {
        Dark() : Screen("dark") {}
        UIStatusBarStyle preferredStatusBarStyle() const override {
            return UIStatusBarStyle::lightContent;
        }
    };
    auto dark = std::make_shared<Dark>();
    dark->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    root->present(dark, false);
    auto alert = std::make_shared<UIAlertController>(std::string("t"), std::string("m"),
                                                     UIAlertControllerStyle::alert);
    dark->present(alert, false);
    // The test sets no style on the alert; it resolves to one that leaves the screen below in
    // view, and the window's status bar style still comes from that screen.
    EXPECT_EQ(ModalPresenter::resolvedStyle(*alert), UIModalPresentationStyle::overFullScreen);
    EXPECT_EQ(window->statusBarStyle(), UIStatusBarStyle::lightContent);
}
