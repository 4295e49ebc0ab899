// The navigation stack, its bar and the tab bar controller, in a real window on the manual clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "Finger.h"
#include "foundation/RunLoop.h"
#include "kit/AppColors.h"
#include "support/Printers.h"
#include "uikit/ModalPresenter.h"
#include "uikit/StatusBarView.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UITabBar.h"
#include "uikit/UITabBarController.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

namespace {

using Key = NSAttributedString::Key;

// The directory is made on each call; create_directories accepts one that already exists, so tests
// can ask for paths in any order. If it cannot be made, this overload throws and the calling test
// fails.
std::string outputPath(const std::string& name) {
    std::filesystem::create_directories(VELMORAS_TEST_OUTPUT_DIR);
    return std::string(VELMORAS_TEST_OUTPUT_DIR) + "/" + name;
}

// A screen that answers the status-bar questions as told and names itself in the log.
class Screen : public UIViewController {
public:
    // The argument is moved into the field first, so the title must be read from this->name;
    // screenName is already moved from. A later setTitle leaves name alone, so log entries keep
    // the name given here.
    explicit Screen(std::string screenName) : name(std::move(screenName)) { setTitle(this->name); }
    std::string name;
    bool statusBarHidden = false;
    UIStatusBarStyle statusBarStyle = UIStatusBarStyle::defaultStyle;
    // Both answers are read from the plain fields when asked. Changing a field notifies nobody, so
    // the tests set the fields before the screen is shown.
    bool prefersStatusBarHidden() const override { return statusBarHidden; }
    UIStatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle; }
};

// Records the sender of each action it receives. The list holds strong references, so an item that
// has fired stays alive as long as its target does.
class NavTestTarget : public NSObject {
public:
    VM_CLASS(NavTestTarget, NSObject)
    std::vector<std::shared_ptr<UIBarButtonItem>> senders;
    // The order of arrival is kept, so a test can check both how many times the action ran and
    // which item sent it.
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) {
        senders.push_back(sender);
    }
};

}  // namespace

// Actions are found by this string and not by the C++ method name. An item must be given exactly
// the same text, colon included, or its action finds nothing to call.
VM_REGISTER_CLASS(NavTestTarget, NSObject) {
    c.action("leftBarButtonClickedWithSender:", &NavTestTarget::leftBarButtonClicked);
}

namespace {

class NavigationTest : public ::testing::Test {
protected:
    // The screen, run loop, animation switch and appearance proxy are shared by the whole process,
    // so each is put back to a known state before a test. The screen size has to be set before the
    // window is made, because the window takes its bounds from it.
    void SetUp() override {
        UIScreen::setMain(390, 844, 3);
        RunLoop::main().reset();
        UIViewAnimation::setAnimationsEnabled(true);
        UIBarButtonItem::appearance().titleTextAttributes.clear();
        // The lambda captures the fixture, so it must be taken out again before the fixture is
        // destroyed; TearDown does that.
        UIViewController::setLifecycleObserver(
            [this](const UIViewController& vc, const char* what) {
                std::string call = what;
                // "ppear" without its first letter matches both spellings: "Appear" in
                // viewWillAppear and "appear" in viewDidDisappear. Of the remaining calls only
                // viewDidLoad is kept.
                if (call.find("ppear") == std::string::npos && call != "viewDidLoad") return;
                // Only Screen objects are logged. The calls of the navigation and tab controllers
                // themselves are dropped, so the expected lists hold just the content screens.
                if (auto s = dynamic_cast<const Screen*>(&vc)) log.push_back(s->name + "." + call);
            });
        window = std::make_shared<UIWindow>(UIScreen::main()->bounds());
        window->makeKeyAndVisible();
    }
    // The observer goes first, so that emptying the window afterwards does not write to the log.
    // The proxy's attributes are cleared too, since items made in a later test would otherwise
    // pick them up.
    void TearDown() override {
        UIViewController::setLifecycleObserver(nullptr);
        UIBarButtonItem::appearance().titleTextAttributes.clear();
        if (window) window->setRootViewController(nullptr);
    }

    // Puts the root on screen inside a new navigation controller and then empties the log, so a
    // test's expected calls start after the root's own loading and appearance. Calling it again in
    // the same test replaces the window's root.
    std::shared_ptr<UINavigationController> show(const std::shared_ptr<UIViewController>& root) {
        auto nav = std::make_shared<UINavigationController>(root);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        log.clear();
        return nav;
    }

    // A finger down and up on the centre of the view, through hit-testing as the window does.
    void tap(const std::shared_ptr<UIView>& view) {
        // An ASSERT leaves only this helper, not the test that called it. After a failed tap the
        // caller runs on, and its own checks may fail as well.
        ASSERT_TRUE(view);
        ASSERT_TRUE(Finger(window).tapCentre(*view)) << "nothing takes a touch there";
        window->layoutIfNeeded();
    }

    std::shared_ptr<UIWindow> window;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// ---- the stack and appearance calls ---------------------------------------------------------

TEST_F(NavigationTest, PushAndPopKeepAppearanceCallsBalanced) {
    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    auto nav = show(a);
    ASSERT_TRUE(a->isAppeared());
    EXPECT_EQ(a->navigationController(), nav);

    nav->pushViewController(b, false);
    // B's view is not loaded until the push needs it, so viewDidLoad comes first. Then both "will"
    // calls run before both "did" calls, the outgoing screen leading in each pair.
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear",
                        "A.viewDidDisappear", "B.viewDidAppear"}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{a, b}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    window->layoutIfNeeded();
    EXPECT_EQ(b->view()->superview(), nav->view());
    EXPECT_EQ(a->view()->superview(), nullptr);
    // The bar stays in front of the screen's view, which fills the navigation view.
    EXPECT_EQ(nav->view()->subviews().back(), nav->navigationBar());
    EXPECT_EQ(b->view()->frame(), nav->view()->bounds());

    // Clearing here leaves only the pop's calls in the log. There is no viewDidLoad among them,
    // because A's view was loaded when it was first shown.
    log.clear();
    EXPECT_EQ(nav->popViewController(false), b);
    EXPECT_EQ(log, (Log{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear",
                        "A.viewDidAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);

    // The root cannot be popped; a screen already on the stack is not pushed twice.
    log.clear();
    EXPECT_EQ(nav->popViewController(false), nullptr);
    nav->pushViewController(a, false);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(log.empty());
}

// The stack and the "will" calls change at the moment of the push, while the "did" calls wait for
// the slide. The clock is read at 0.2 and 0.4 seconds, so the slide has to last longer than the
// first and no longer than the second.
TEST_F(NavigationTest, AnimatedPushChangesTheStackAtOnceAndEndsAfterTheSlide) {
    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    auto nav = show(a);
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"}));
    // Time moves only when the test advances it, so the slide is stopped at a known point however
    // slow the machine is.
    RunLoop::main().advance(0.2);
    window->layoutIfNeeded();
    // Mid-slide both views are on screen, the new one coming in from the right.
    EXPECT_EQ(a->view()->superview(), nav->view());
    EXPECT_GT(b->view()->frame().minX(), 0);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear",
                        "A.viewDidDisappear", "B.viewDidAppear"}));
    window->layoutIfNeeded();
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->frame().minX(), 0);
}

// The pop arrives 0.1 seconds into the push. The push's two "did" calls must come before the pop's
// "will" calls; otherwise B would be told it is disappearing before it had finished appearing.
TEST_F(NavigationTest, ASecondChangeMidSlideFinishesTheFirst) {
    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    auto nav = show(a);
    nav->pushViewController(b, true);
    RunLoop::main().advance(0.1);
    nav->popViewController(true);
    // One second is well beyond the length of a slide, so the pop has ended by the time the log is
    // read.
    RunLoop::main().advance(1);
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear",
                        "A.viewDidDisappear", "B.viewDidAppear", "B.viewWillDisappear",
                        "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_TRUE(a->isAppeared());
    EXPECT_FALSE(b->isAppeared());
}

// B was covered when C was pushed and has already had its disappearance calls, so going from C
// straight to A must not touch it. It still leaves the stack and loses its parent.
TEST_F(NavigationTest, PopToRootCallsOnlyTheTopAndTheRoot) {
    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    auto c = std::make_shared<Screen>("C");
    auto nav = show(a);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();
    auto popped = nav->popToRootViewController(false);
    // The removed screens are returned in stack order, the lowest first, and the root is not among
    // them.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<UIViewController>>{b, c}));
    EXPECT_EQ(log, (Log{"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear",
                        "A.viewDidAppear"}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Without a window the push changes only the stack, even though it asks for animation. When the
// controller reaches the window, only the top screen B loads and appears; A's view is not loaded
// at all, which the missing A.viewDidLoad shows.
TEST_F(NavigationTest, OffScreenControllerMakesNoAppearanceCalls) {
    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    auto nav = std::make_shared<UINavigationController>(a);
    nav->pushViewController(b, true);
    EXPECT_TRUE(log.empty());
    // The root given to the constructor is a child by the time anything reads the stack.
    EXPECT_EQ(a->navigationController(), nav);
    window->setRootViewController(nav);
    EXPECT_EQ(log, (Log{"B.viewDidLoad", "B.viewWillAppear", "B.viewDidAppear"}));
}

TEST_F(NavigationTest, VisibleControllerIsThePresentedScreenElseTheTop) {
    auto a = std::make_shared<Screen>("A");
    auto c = std::make_shared<Screen>("C");
    auto nav = show(a);
    EXPECT_EQ(nav->visibleViewController(), a);
    a->present(c, false);  // a screen in a container presents from the container
    EXPECT_EQ(nav->visibleViewController(), c);
    // The presented screen dismisses itself here, after which the answer falls back to the top of
    // the stack.
    c->dismiss(false);
    EXPECT_EQ(nav->visibleViewController(), a);
    // An empty stack has no top screen to fall back on, so the answer is null.
    EXPECT_EQ(std::make_shared<UINavigationController>()->visibleViewController(), nullptr);
}

TEST_F(NavigationTest, StatusBarQuestionsGoToTheTopScreen) {
    // With no screen to ask, the controller has to give plain defaults: bar shown, default style,
    // no child.
    auto empty = std::make_shared<UINavigationController>();
    EXPECT_FALSE(empty->prefersStatusBarHidden());
    EXPECT_EQ(empty->preferredStatusBarStyle(), UIStatusBarStyle::defaultStyle);
    EXPECT_EQ(empty->childForStatusBarStyle(), nullptr);

    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    a->statusBarStyle = UIStatusBarStyle::darkContent;
    b->statusBarStyle = UIStatusBarStyle::lightContent;
    b->statusBarHidden = true;
    auto nav = show(a);
    EXPECT_EQ(nav->preferredStatusBarStyle(), UIStatusBarStyle::darkContent);
    // The window reaches the same answer through its root controller, so a push changes the
    // window's style without the test telling the window anything.
    EXPECT_EQ(window->statusBarStyle(), UIStatusBarStyle::darkContent);
    nav->pushViewController(b, false);
    EXPECT_TRUE(nav->prefersStatusBarHidden());
    EXPECT_EQ(nav->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    EXPECT_EQ(nav->childForStatusBarStyle(), b);
    EXPECT_EQ(window->statusBarStyle(), UIStatusBarStyle::lightContent);
}

// ---- the bar --------------------------------------------------------------------------------

TEST_F(NavigationTest, BarHeightFollowsTheSafeAreaAndTheLargeTitle) {
    auto a = std::make_shared<Screen>("A");
    auto nav = show(a);
    auto bar = nav->navigationBar();
    const CGFloat top = window->safeAreaInsets().top;  // 47 on this phone
    // The bar reaches up under the status bar: 47 points of safe area plus the 44-point row make
    // 91.
    EXPECT_EQ(bar->frame(), CGRect(0, 0, 390, top + 44));
    EXPECT_EQ(nav->contentInsetTop(), top + 44);

    bar->setPrefersLargeTitles(true);
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->showsLargeTitle());
    // The large title adds a 52-point row under the normal one: 47 + 44 + 52 = 143. The small
    // title label is hidden meanwhile, so the text is not shown twice.
    EXPECT_EQ(bar->frame().height(), top + 44 + 52);
    EXPECT_TRUE(bar->titleLabel()->isHidden());
    EXPECT_FALSE(bar->largeTitleLabel()->isHidden());
    EXPECT_EQ(bar->largeTitleLabel()->text(), "A");

    // A pushed screen follows the one below it unless its item says otherwise.
    auto b = std::make_shared<Screen>("B");
    // The bar still prefers large titles, so this setting on B's own item is what brings the
    // height back from 143 to 91.
    b->navigationItem()->setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode::never);
    nav->pushViewController(b, false);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().height(), top + 44);

    nav->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(bar->isHidden());
    // With the bar hidden, content still has to clear the status bar, so the inset drops to 47 and
    // not to zero.
    EXPECT_EQ(nav->contentInsetTop(), top);
}

TEST_F(NavigationTest, TitleAndItemsFollowTheTopScreen) {
    auto a = std::make_shared<Screen>("A");
    auto nav = show(a);
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->shownTitle(), "A");
    // The title is changed while the screen is already on top, and the bar is read without a
    // layout pass in between. The bar therefore has to follow the item as it changes, not only on
    // a push or pop.
    a->setTitle("Velmoras");
    EXPECT_EQ(bar->shownTitle(), "Velmoras");
    EXPECT_EQ(bar->titleLabel()->text(), "Velmoras");

    auto gear = std::make_shared<UIBarButtonItem>("\xF4\x80\x8C\x87", UIBarButtonItemStyle::done,
                                                  nullptr, "");
    auto help =
        std::make_shared<UIBarButtonItem>("HELP US", UIBarButtonItemStyle::done, nullptr, "");
    a->navigationItem()->setLeftBarButtonItem(gear);
    a->navigationItem()->setRightBarButtonItem(help);
    EXPECT_EQ(bar->leftTitles(), (std::vector<std::string>{"\xF4\x80\x8C\x87"}));
    EXPECT_EQ(bar->rightTitles(), (std::vector<std::string>{"HELP US"}));
    window->layoutIfNeeded();
    // Left item at the left edge, right item at the right edge, both in the 44-point row.
    auto left = bar->buttonFor(gear)->frame(), right = bar->buttonFor(help)->frame();
    const CGFloat row = window->safeAreaInsets().top;
    // 195 is the middle of the 390-point screen set in SetUp, so each button must lie wholly
    // within its own half.
    EXPECT_LT(left.maxX(), 195);
    EXPECT_GT(right.minX(), 195);
    EXPECT_EQ(left.minY(), row);
    EXPECT_EQ(right.height(), 44);

    a->navigationItem()->setRightBarButtonItem(nullptr);
    EXPECT_TRUE(bar->rightTitles().empty());
    // An item that is no longer on the bar has no button, and the lookup gives null. Code that
    // uses the result must be ready for that, as tap is with its first check.
    EXPECT_EQ(bar->buttonFor(help), nullptr);
}

TEST_F(NavigationTest, BackButtonShowsThePreviousItemsBackTitleAndPops) {
    struct Case {
        const char* name;
        // Null and an empty title mean different things. Null leaves the item unset, so the
        // previous screen's title "A" is used; an item titled "" leaves no text beside the
        // chevron.
        std::shared_ptr<UIBarButtonItem> back;  // of the screen below
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no back item: the previous title", nullptr, "A"},
        {"empty back item: the chevron alone",
         std::make_shared<UIBarButtonItem>("", UIBarButtonItemStyle::plain, nullptr, ""), ""},
        {"titled back item",
         std::make_shared<UIBarButtonItem>("Home", UIBarButtonItemStyle::plain, nullptr, ""),
         "Home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = std::make_shared<Screen>("A");
        auto b = std::make_shared<Screen>("B");
        // The back item is set on A, the screen returned to, and not on B, which shows the button.
        a->navigationItem()->setBackBarButtonItem(c.back);
        auto nav = show(a);
        auto bar = nav->navigationBar();
        EXPECT_FALSE(bar->showsBackButton());
        nav->pushViewController(b, false);
        ASSERT_TRUE(bar->showsBackButton());
        EXPECT_EQ(bar->backButtonTitle(), c.expected);
        // The chevron glyph is always there.
        auto shown = bar->backButton()->attributedTitle(UIControlStateNormal);
        ASSERT_TRUE(shown);
        // rfind with position 0 can match only at the very start of the string, so a result of 0
        // means the title begins with the glyph. Text may follow it, as in the "Home" case.
        EXPECT_EQ(shown->string().rfind("\xF4\x80\x86\x89", 0), 0u);
        tap(bar->backButton());
        EXPECT_EQ(nav->topViewController(), a);
        // The stack is already back to A after the tap, but A counts as appeared only when the
        // transition is over, so the clock is moved on before that is checked.
        RunLoop::main().advance(1);
        EXPECT_TRUE(a->isAppeared());
        EXPECT_FALSE(bar->showsBackButton());
    }
}

// B has A below it and would normally show a back button. Its own left item suppresses that
// button, so such a screen must supply its own way back.
TEST_F(NavigationTest, LeftItemTakesThePlaceOfTheBackButton) {
    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    b->navigationItem()->setLeftBarButtonItem(
        std::make_shared<UIBarButtonItem>("Home", UIBarButtonItemStyle::done, nullptr, ""));
    auto nav = show(a);
    nav->pushViewController(b, false);
    EXPECT_FALSE(nav->navigationBar()->showsBackButton());
    EXPECT_EQ(nav->navigationBar()->leftTitles(), (std::vector<std::string>{"Home"}));
}

TEST_F(NavigationTest, BarButtonTapReachesTheTargetsSelectorWithTheItem) {
    auto a = std::make_shared<Screen>("A");
    auto nav = show(a);
    auto target = std::make_shared<NavTestTarget>();
    auto item = std::make_shared<UIBarButtonItem>("Back", UIBarButtonItemStyle::done, target,
                                                  "leftBarButtonClickedWithSender:");
    a->navigationItem()->setLeftBarButtonItem(item);
    tap(nav->navigationBar()->buttonFor(item));
    // This has to be an ASSERT: front() on an empty vector is undefined, so the test must stop if
    // the tap did not arrive.
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders.front(), item);

    // Through the driver's entry point as well.
    EXPECT_TRUE(nav->navigationBar()->tapButton("Back"));
    EXPECT_EQ(target->senders.size(), 2u);
    EXPECT_FALSE(nav->navigationBar()->tapButton("Missing"));

    // A disabled item, an unknown selector and a target that is gone do nothing.
    item->isEnabled = false;
    // performAction returns whether the action was delivered, and it checks isEnabled at the time
    // of the call, so switching the flag back needs no further step.
    EXPECT_FALSE(item->performAction());
    item->isEnabled = true;
    auto unknown = std::make_shared<UIBarButtonItem>("X", UIBarButtonItemStyle::plain, target,
                                                     "noSuchAction:");
    EXPECT_FALSE(unknown->performAction());
    // This drops the test's own reference to the target. Both items were given the target, and
    // neither may keep it alive; if one did, the last call would still succeed. The reverse
    // reference, from senders to the item, is strong, so an owning item would also form a cycle.
    target.reset();
    EXPECT_FALSE(item->performAction());
}

TEST_F(NavigationTest, ItemsTakeTheAppearanceProxysAttributesWhenMade) {
    // Made before the proxy is given its attributes, this item must stay without them: an item
    // takes the attributes once, when it is constructed, and later changes to the proxy do not
    // reach it.
    auto before =
        std::make_shared<UIBarButtonItem>("Before", UIBarButtonItemStyle::plain, nullptr, "");
    auto font = UIFont::named("SFProRounded-Semibold", 16);
    // A font that failed to load would be null, and the comparisons below could then pass by
    // matching null with null.
    ASSERT_TRUE(font);
    UIBarButtonItem::appearance().setTitleTextAttributes({{Key::font, Any(font)}},
                                                         UIControlStateNormal);
    auto after =
        std::make_shared<UIBarButtonItem>("After", UIBarButtonItemStyle::plain, nullptr, "");
    EXPECT_EQ(after->titleTextAttributes(UIControlStateNormal)[Key::font].as<UIFont>(), font);
    // The highlighted state falls back to the normal one.
    EXPECT_EQ(after->titleTextAttributes(UIControlStateHighlighted)[Key::font].as<UIFont>(), font);
    EXPECT_TRUE(before->titleTextAttributes(UIControlStateNormal).empty());
    // An item's own attributes win over what it took.
    after->setTitleTextAttributes({{Key::foregroundColor, Any(UIColor::systemRed())}},
                                  UIControlStateNormal);
    // Setting attributes replaces the whole set for that state and does not merge, so the font
    // taken from the proxy is gone once only a colour is given.
    EXPECT_FALSE(after->titleTextAttributes(UIControlStateNormal).count(Key::font));

    // The bar draws the item in the font it took.
    UIBarButtonItem::appearance().titleTextAttributes.clear();
    auto styled =
        std::make_shared<UIBarButtonItem>("Styled", UIBarButtonItemStyle::plain, nullptr, "");
    styled->setTitleTextAttributes({{Key::font, Any(font)}}, UIControlStateNormal);
    auto a = std::make_shared<Screen>("A");
    auto nav = show(a);
    a->navigationItem()->setRightBarButtonItem(styled);
    auto shown = nav->navigationBar()->buttonFor(styled)->attributedTitle(UIControlStateNormal);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->attribute(Key::font, 0).as<UIFont>(), font);
}

TEST_F(NavigationTest, BarButtonColourComesFromTheAttributesElseTheBarTint) {
    auto a = std::make_shared<Screen>("A");
    auto nav = show(a);
    auto bar = nav->navigationBar();
    auto plain =
        std::make_shared<UIBarButtonItem>("Plain", UIBarButtonItemStyle::plain, nullptr, "");
    auto red = std::make_shared<UIBarButtonItem>("Red", UIBarButtonItemStyle::plain, nullptr, "");
    red->setTitleTextAttributes({{Key::foregroundColor, Any(UIColor::systemRed())}},
                                UIControlStateNormal);
    a->navigationItem()->setRightBarButtonItems({plain, red});
    // The tint is set after the items are on the bar, so buttons that already exist have to take
    // the new colour as well.
    bar->setTintColor(UIColor::white());
    // Reads the colour at the first character of the button's title. The item must be on the bar,
    // since buttonFor gives null for any other and the result is used unchecked.
    auto colour = [&](const std::shared_ptr<UIBarButtonItem>& item) {
        return bar->buttonFor(item)
            ->attributedTitle(UIControlStateNormal)
            ->attribute(Key::foregroundColor, 0)
            .as<UIColor>();
    };
    // isEqual compares the colours by value, so the test does not depend on both sides being the
    // same object.
    EXPECT_TRUE(colour(plain)->isEqual(*UIColor::white()));
    EXPECT_TRUE(colour(red)->isEqual(*UIColor::systemRed()));
}

TEST_F(NavigationTest, SheetBarStartsBelowTheStatusBar) {
    auto home = std::make_shared<Screen>("Home");
    show(home);
    auto sheetRoot = std::make_shared<Screen>("Sheet");
    auto sheet = std::make_shared<UINavigationController>(sheetRoot);
    home->present(sheet, false);
    window->layoutIfNeeded();
    // No style was set on the sheet, so this checks what the unset style resolves to. A page sheet
    // does not reach the status bar, and its navigation bar is the bare 44-point row.
    EXPECT_EQ(ModalPresenter::resolvedStyle(*sheet), UIModalPresentationStyle::pageSheet);
    EXPECT_EQ(sheet->navigationBar()->frame().height(), 44);

    auto full = std::make_shared<UINavigationController>(std::make_shared<Screen>("Full"));
    full->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    sheetRoot->present(full, false);
    window->layoutIfNeeded();
    // A full-screen controller does lie under the status bar, even when presented from within a
    // sheet, so its bar is 47 + 44 = 91 points high.
    EXPECT_EQ(full->navigationBar()->frame().height(), window->safeAreaInsets().top + 44);
}

TEST_F(NavigationTest, SizeToFitIsCountedAndKeepsTheBarHeight) {
    auto nav = show(std::make_shared<Screen>("A"));
    auto bar = nav->navigationBar();
    CGFloat height = bar->frame().height();
    bar->sizeToFit();
    bar->sizeToFit();
    // Both calls are counted although neither changes the size: the count records requests, not
    // resizes.
    EXPECT_EQ(bar->sizeToFitCount(), 2);
    EXPECT_EQ(bar->frame().height(), height);
}

// The home screen's bar: large white title and items on the gradient, nothing painted behind
// them; a bar made opaque paints its tint.
TEST_F(NavigationTest, ScreenshotOfALargeTitleBarOnTheGradient) {
    auto home = std::make_shared<Screen>("Home");
    auto nav = show(home);
    home->view()->setBackgroundColor(gradientPatternColor(home->view()->bounds().size));
    auto bar = nav->navigationBar();
    bar->setPrefersLargeTitles(true);
    bar->setBackgroundColor(UIColor::clear());
    // The tint is set while the bar is still translucent, where it must not be painted. It shows
    // only after setTranslucent(false) at the end of the test.
    bar->setBarTintColor(gradientMagenta());
    bar->setTintColor(UIColor::white());
    home->setTitle("Velmoras");
    bar->setTitleTextAttributes({{Key::font, Any(UIFont::named("SFProRounded-Semibold", 17))},
                                 {Key::foregroundColor, Any(UIColor::white())}});
    bar->setLargeTitleTextAttributes({{Key::font, Any(UIFont::named("SFProRounded-Bold", 40))},
                                      {Key::foregroundColor, Any(UIColor::white())}});
    home->navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        "\xF4\x80\x8C\x87", UIBarButtonItemStyle::done, nullptr, ""));
    home->navigationItem()->setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>("HELP US", UIBarButtonItemStyle::done, nullptr, ""));
    window->layoutIfNeeded();

    // Nothing is painted behind the items: at the free end of the large-title row the pixels
    // are the screen's own, as with the bar hidden.
    auto pixelAt = [&](CGFloat x, CGFloat y) {
        ViewRenderer renderer;
        EXPECT_TRUE(renderer.render(*window, 1));
        return renderer.image()->pixel(static_cast<int>(x), static_cast<int>(y));
    };
    // Half of the 52-point large-title row: 47 + 44 + 26 = 117. At x = 380 the sample lies near
    // the right edge, clear of the title on the left.
    const CGFloat y = window->safeAreaInsets().top + 44 + 26;
    RGBA8 withBar = pixelAt(380, y);
    std::string error;
    // The picture is written at scale 3 for a person to look at; nothing compares it. It is taken
    // before the bar is hidden, so the bar is in it.
    ASSERT_TRUE(renderViewToPNG(*window, outputPath("navigation-large-title.png"), 3, &error))
        << error;
    nav->setNavigationBarHidden(true, false);
    // The colour is compared with the screen's own pixel at the same spot and not with a fixed
    // value, so the check holds whatever the gradient gives there.
    EXPECT_EQ(withBar, pixelAt(380, y));
    nav->setNavigationBarHidden(false, false);

    // An opaque bar paints its tint.
    bar->setTranslucent(false);
    EXPECT_EQ(pixelAt(380, y), (RGBA8{162, 12, 121, 255}));
}

// ---- the status bar -------------------------------------------------------------------------

TEST_F(NavigationTest, StatusBarDrawsInTheStyleItIsGiven) {
    struct Case {
        UIStatusBarStyle style;
        bool white;
    };
    for (auto c :
         {Case{UIStatusBarStyle::defaultStyle, false}, Case{UIStatusBarStyle::darkContent, false},
          Case{UIStatusBarStyle::lightContent, true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.style));
        auto bar = std::make_shared<StatusBarView>();
        bar->setFrame({0, 0, 390, 47});
        // The blue background is neither white nor black, so it adds to neither count and any
        // pixel counted comes from what the bar draws.
        bar->setBackgroundColor(UIColor::systemBlue());
        bar->setStyle(c.style);
        EXPECT_FALSE(bar->isUserInteractionEnabled());
        ViewRenderer renderer;
        ASSERT_TRUE(renderer.render(*bar, 2));
        const auto& img = renderer.image();
        // Count the pixels of the time's and glyphs' colour: none of the other colour.
        int whites = 0, blacks = 0;
        for (int y = 0; y < img->height(); ++y) {
            for (int x = 0; x < img->width(); ++x) {
                RGBA8 p = img->pixel(x, y);
                // The comparison is made first and its result added as 0 or 1. Only exact, fully
                // opaque matches count, so edge pixels blended with the blue are left out of both
                // totals.
                whites += p == RGBA8{255, 255, 255, 255};
                blacks += p == RGBA8{0, 0, 0, 255};
            }
        }
        // More than 50 pixels of the expected colour show that something was really drawn; a blank
        // bar would pass the check for the other colour alone.
        EXPECT_GT(c.white ? whites : blacks, 50);
        EXPECT_EQ(c.white ? blacks : whites, 0);
    }
}

// ---- the tab bar controller -----------------------------------------------------------------

TEST_F(NavigationTest, TabBarControllerShowsTheSelectedScreen) {
    auto tabs = std::make_shared<UITabBarController>();
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    EXPECT_TRUE(tabs->childrenOnScreen().empty());
    auto a = std::make_shared<Screen>("A");
    auto b = std::make_shared<Screen>("B");
    tabs->setViewControllers({a, b}, false);
    window->setRootViewController(tabs);
    // Nothing has been selected yet, so setting the controllers must itself select the first one.
    EXPECT_EQ(tabs->selectedViewController(), a);
    EXPECT_EQ(a->tabBarController(), tabs);
    log.clear();
    tabs->setSelectedIndex(1);
    // Unlike a push, the outgoing screen hears viewWillDisappear before the new screen's view is
    // loaded. B is loaded only now, on its first selection, though it has been a tab from the
    // start.
    EXPECT_EQ(log, (Log{"A.viewWillDisappear", "B.viewDidLoad", "B.viewWillAppear",
                        "A.viewDidDisappear", "B.viewDidAppear"}));
    EXPECT_EQ(tabs->childrenOnScreen(), (std::vector<std::shared_ptr<UIViewController>>{b}));
    // With two tabs the valid indexes are 0 and 1. An index of 7 is ignored and the selection
    // stays at 1; it is not clamped or cleared.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tabs->tabBar()->setHidden(true);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
}

}  // namespace
