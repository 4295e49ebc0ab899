/*
 * Exercises the base screen class through real appearances: status-bar style, theme hand-over,
 * tab-bar hiding, navigation-bar setup, bar buttons, background and keyboard closing. Most tests
 * put a counting subclass in a window, let the run loop drain, and then read the screen, its bars
 * or the stored settings. A change of the window's appearance travels from the screen's trait
 * change to a notification, and from there back to every registered screen. The run loop,
 * notification centre, user defaults and text-field appearance are shared by the whole process, so
 * the fixture resets the loop and gives each test its own settings file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/DispatchQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "kit/AppColors.h"
#include "kit/ParentViewController.h"
#include "kit/RQKeyboardManager.h"
#include "services/LocalSettings.h"
#include "support/Printers.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UITabBar.h"
#include "uikit/UITabBarController.h"
#include "uikit/UITextField.h"
#include "uikit/UIWindow.h"

// A screen that counts how often it handled the theme notification and whether its own left
// bar-button override ran.
class CountingScreen : public ParentViewController {
public:
    VM_CLASS(CountingScreen, ParentViewController)
    void countedHandleAppTheme(const std::shared_ptr<Notification>& notification) {
        // Counts first and then forwards, so the base behaviour still takes place and the style
        // checks remain valid.
        ++themeHandled;
        handleAppTheme(notification);
    }
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override {
        leftSender = sender;
    }
    int themeHandled = 0;
    // Keeps the sender so that a test can compare it with the very item that was pressed.
    std::shared_ptr<UIBarButtonItem> leftSender;
};

VM_REGISTER_CLASS(CountingScreen, ParentViewController) {
    // Binds the counting method to the theme selector for this class. Notifications delivered by
    // selector then arrive here, while a direct call to handleAppTheme goes past the counter.
    c.action("handleAppThemeWithNotification:", &CountingScreen::countedHandleAppTheme);
}

namespace {

namespace fs = std::filesystem;

class ParentViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        // The process id separates test runs going on at the same time, and the counter separates
        // tests within one process: the first test gets a name ending in "-1.json", the second
        // "-2.json". Every test therefore starts with no stored settings.
        static int run = 0;
        UserDefaults::setStandardPath(
            (fs::temp_directory_path() /
             ("parent-vc-" + std::to_string(getpid()) + "-" + std::to_string(++run) + ".json"))
                .string());
        window = std::make_shared<UIWindow>(CGRect{0, 0, 390, 844});
    }
    void TearDown() override {
        // Taking the root away makes the screen disappear, and the drain then runs what that
        // queued. The file is removed last, so that jobs writing settings do so before the
        // removal.
        window->setRootViewController(nullptr);
        RunLoop::main().runUntilIdle();
        // The error code form does not throw, so a test that never wrote a setting, and so has no
        // file, still ends normally.
        std::error_code ec;
        fs::remove(UserDefaults::standard().path(), ec);
    }
    // Shows the controller as the window's root and lets every pending job run.
    void show(const std::shared_ptr<UIViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<UIWindow> window;
};

TEST_F(ParentViewControllerTest, EveryAppearanceAnswersDarkContentWithAnEmptyBackButton) {
    auto screen = std::make_shared<CountingScreen>();
    EXPECT_EQ(screen->preferredStatusBarStyle(), UIStatusBarStyle::defaultStyle);
    // Set to the opposite of the expected value, so that the light result below can only come from
    // the appearance.
    UITextField::appearance().keyboardAppearance = UIKeyboardAppearance::dark;
    show(std::make_shared<UINavigationController>(screen));

    EXPECT_EQ(screen->preferredStatusBarStyle(), UIStatusBarStyle::darkContent);
    EXPECT_FALSE(screen->prefersStatusBarHidden());
    EXPECT_EQ(window->statusBarStyle(),
              UIStatusBarStyle::darkContent);  // through the navigation controller
    auto back = screen->navigationItem()->backBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, std::optional<std::string>(""));
    EXPECT_EQ(back->style, UIBarButtonItemStyle::plain);
    // The back button has no live target, so pressing it calls no method of the screen.
    EXPECT_TRUE(back->target.expired());
    ASSERT_TRUE(UITextField::appearance().keyboardAppearance);
    EXPECT_EQ(*UITextField::appearance().keyboardAppearance, UIKeyboardAppearance::light);
    // The manager holds its delegate weakly, hence lock(). The cast turns the screen's pointer
    // into its delegate base pointer, whose address may differ from that of the whole object.
    EXPECT_EQ(RQKeyboardManager::shared().delegate.lock().get(),
              static_cast<RQKeyboardManagerDelegate*>(screen.get()));
}

TEST_F(ParentViewControllerTest, ATraitChangeReachesEveryAppearedScreenOncePerAppearance) {
    auto first = std::make_shared<CountingScreen>();
    auto second = std::make_shared<CountingScreen>();
    auto navigation = std::make_shared<UINavigationController>(first);
    show(navigation);
    navigation->pushViewController(second, false);
    // The popped screen stays alive through the local pointer, and keeps its registration, so it
    // must still hear later theme changes.
    navigation->popViewController(false);  // first appears a second time; second still exists
    RunLoop::main().runUntilIdle();
    // Registrations add up instead of replacing one another: the first appearance gives one, the
    // return after the pop gives the second.
    ASSERT_EQ(NotificationCenter::defaultCenter().registrationCount(first.get(), "handleAppTheme"),
              2u);
    // Forget whatever was counted while the screens were being set up.
    first->themeHandled = second->themeHandled = 0;

    window->setAppearance(UIUserInterfaceStyle::dark);

    // Each screen's trait change posts once; first has two registrations, second one.
    int posts = first->themeHandled / 2;
    EXPECT_GE(posts, 1);
    EXPECT_EQ(first->themeHandled, 2 * posts);
    EXPECT_EQ(second->themeHandled, posts);
    EXPECT_EQ(first->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    EXPECT_EQ(second->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    EXPECT_EQ(UserDefaults::standard().objectForKey(LocalSettingsKeys::isDarkModeOnDevice),
              Any(true));

    // The way back has to overwrite the stored flag with false; removing the key would not satisfy
    // the check below.
    window->setAppearance(UIUserInterfaceStyle::light);
    EXPECT_EQ(first->preferredStatusBarStyle(), UIStatusBarStyle::darkContent);
    EXPECT_EQ(UserDefaults::standard().objectForKey(LocalSettingsKeys::isDarkModeOnDevice),
              Any(false));
}

TEST_F(ParentViewControllerTest, TheAppsOwnAppearanceChoiceStopsTheHandOver) {
    // Set before the screen appears, so the choice is in force for the whole life of the screen.
    UserDefaults::standard().setBool(true, LocalSettingsKeys::DidChangedAppereanceFromApp);
    auto screen = std::make_shared<CountingScreen>();
    show(std::make_shared<UINavigationController>(screen));
    screen->themeHandled = 0;
    window->setAppearance(UIUserInterfaceStyle::dark);
    EXPECT_EQ(screen->themeHandled, 0);
    // None means the key was never written, which is stricter than finding false there.
    EXPECT_TRUE(
        UserDefaults::standard().objectForKey(LocalSettingsKeys::isDarkModeOnDevice).isNone());
}

TEST_F(ParentViewControllerTest, TheThemeNotificationSetsTheStatusBarStyle) {
    struct Case {
        const char* what;
        Any userInfo;
        UIStatusBarStyle expected;
    };
    // Only a real boolean true gives light content. User information without a usable flag counts
    // as light mode and gives dark content, while having no user information at all leaves the
    // default style.
    const Case cases[] = {
        {"no user information", Any(), UIStatusBarStyle::defaultStyle},
        {"dark", AnyMap{{"is_dark_mode", true}}, UIStatusBarStyle::lightContent},
        {"light", AnyMap{{"is_dark_mode", false}}, UIStatusBarStyle::darkContent},
        {"key missing", AnyMap{{"other", true}}, UIStatusBarStyle::darkContent},
        {"a number, not a flag", AnyMap{{"is_dark_mode", 1}}, UIStatusBarStyle::darkContent},
        {"text, not a flag", AnyMap{{"is_dark_mode", "true"}}, UIStatusBarStyle::darkContent},
    };
    auto screen = std::make_shared<CountingScreen>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a result could be left over from the preceding case: "light" and "key
        // missing" both expect dark content, so a handler that did nothing would pass the second.
        screen->statusbarStyle = UIStatusBarStyle::defaultStyle;
        auto note = std::make_shared<Notification>();
        note->name = "handleAppTheme";
        note->userInfo = c.userInfo;
        // Called directly, without the notification centre, so the screen needs neither a window
        // nor a registration.
        screen->handleAppTheme(note);
        EXPECT_EQ(screen->statusbarStyle, c.expected);
    }
}

TEST_F(ParentViewControllerTest, OnlyTheFirstScreenOfAStackKeepsTheTabBar) {
    auto first = std::make_shared<CountingScreen>();
    auto pushed = std::make_shared<CountingScreen>();
    auto navigation = std::make_shared<UINavigationController>(first);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({navigation}, false);
    show(tabs);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_FALSE(first->extendedLayoutIncludesOpaqueBars);

    // The pushed screen is no longer the first of its stack, so its appearance must hide the tab
    // bar and let its layout run under opaque bars.
    navigation->pushViewController(pushed, false);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_TRUE(pushed->extendedLayoutIncludesOpaqueBars);

    navigation->popViewController(false);
    RunLoop::main().runUntilIdle();
    // The returning first screen has to undo what the pushed one did, because both act on the same
    // tab bar.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_FALSE(first->extendedLayoutIncludesOpaqueBars);

    auto alone = std::make_shared<CountingScreen>();
    // With no navigation controller around it, a screen does not count as the first of a stack and
    // extends its layout.
    show(alone);
    EXPECT_TRUE(alone->extendedLayoutIncludesOpaqueBars);
}

TEST_F(ParentViewControllerTest, SetupNavigationBarStylesTheBarAndSizesItLater) {
    auto screen = std::make_shared<CountingScreen>();
    auto navigation = std::make_shared<UINavigationController>(screen);
    show(navigation);
    auto bar = navigation->navigationBar();
    // Hidden beforehand, so that the setup has to bring the bar back.
    navigation->setNavigationBarHidden(true, false);
    // Showing the window may already have sized the bar, so only the difference from this count is
    // checked.
    int sized = bar->sizeToFitCount();

    screen->setupNavigationBar("How To Play", true);
    EXPECT_EQ(screen->title(), "How To Play");
    EXPECT_TRUE(bar->prefersLargeTitles());
    // The bar's own flag and the controller's flag are separate, and both have to say visible.
    EXPECT_FALSE(bar->isHidden() || navigation->isNavigationBarHidden());
    EXPECT_TRUE(bar->backgroundColor()->isEqual(*UIColor::clear()));
    EXPECT_TRUE(bar->barTintColor()->isEqual(*gradientMagenta()));
    EXPECT_TRUE(bar->tintColor()->isEqual(*UIColor::white()));
    auto title = bar->titleTextAttributes();
    auto font = title.at(NSAttributedString::Key::font).as<UIFont>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 17);
    auto large = bar->largeTitleTextAttributes();
    auto largeFont = large.at(NSAttributedString::Key::font).as<UIFont>();
    ASSERT_TRUE(largeFont);
    EXPECT_EQ(largeFont->pointSize(), 40);
    EXPECT_TRUE(large.at(NSAttributedString::Key::foregroundColor)
                    .as<UIColor>()
                    ->isEqual(*UIColor::white()));

    EXPECT_EQ(bar->sizeToFitCount(), sized);  // queued, not done yet
    RunLoop::main().runUntilIdle();
    // Exactly one more: the setup queues a single sizing job.
    EXPECT_EQ(bar->sizeToFitCount(), sized + 1);
}

TEST_F(ParentViewControllerTest, SetupNavigationBarOutsideANavigationControllerOnlySetsTheTitle) {
    auto screen = std::make_shared<CountingScreen>();
    screen->setupNavigationBar("Alone", false);
    EXPECT_EQ(screen->title(), "Alone");
    RunLoop::main().runUntilIdle();  // the queued job finds no bar and does nothing

    // The queued job holds the screen weakly: it does not keep a released screen alive.
    std::weak_ptr<CountingScreen> released = screen;
    // The job is queued while the screen is alive and runs after it has gone, so the last drain
    // checks that it copes with an expired pointer.
    screen->setupNavigationBar("Gone", false);
    screen.reset();
    EXPECT_TRUE(released.expired());
    RunLoop::main().runUntilIdle();
}

TEST_F(ParentViewControllerTest, TheLeftBarButtonReachesTheMostDerivedOverride) {
    // The base class alone comes first, to show that the action resolves without any override.
    auto plain = std::make_shared<ParentViewController>();
    plain->setLeftBarButton("Close");
    auto item = plain->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, std::optional<std::string>("Close"));
    EXPECT_EQ(item->style, UIBarButtonItemStyle::done);
    EXPECT_EQ(item->action, "leftBarButtonClickedWithSender:");
    EXPECT_TRUE(item->performAction());  // the base body runs and does nothing

    auto counting = std::make_shared<CountingScreen>();
    counting->setLeftBarButton("First");
    // A second call replaces the first item; were it added beside it, the count below would be 2.
    counting->setLeftBarButton("Close");
    auto replaced = counting->navigationItem()->leftBarButtonItem();
    EXPECT_EQ(counting->navigationItem()->leftBarButtonItems().size(), 1u);
    replaced->performAction();
    // The action is looked up by selector, yet must end in the subclass override, with the pressed
    // item itself as the sender.
    EXPECT_EQ(counting->leftSender, replaced);
}

TEST_F(ParentViewControllerTest, TheBackgroundIsTheGradientForTheViewsSize) {
    auto screen = std::make_shared<CountingScreen>();
    show(screen);
    // The gradient is made for the view's size, so the layout has to be settled before the pattern
    // image is measured.
    window->layoutIfNeeded();
    auto background = screen->view()->backgroundColor();
    ASSERT_TRUE(background);
    ASSERT_TRUE(background->isPattern());
    // The pattern is as large as the window, 390 by 844, so it fills the view once and does not
    // repeat.
    EXPECT_EQ(background->patternImage()->size().width, 390);
    EXPECT_EQ(background->patternImage()->size().height, 844);
}

// Closing the keyboard goes through the running application, so this one starts it.
TEST(ParentViewControllerAppTest, DisappearingClosesTheActiveKeyboard) {
    // This test does not use the fixture, so it clears the run loop itself before launching the
    // application.
    RunLoop::main().reset();
    auto app = UIApplication::launch(LaunchOptions{});
    auto first = std::make_shared<CountingScreen>();
    auto navigation = std::make_shared<UINavigationController>(first);
    app->keyWindow()->setRootViewController(navigation);
    RunLoop::main().runUntilIdle();
    auto field = std::make_shared<UITextField>(CGRect{20, 200, 200, 40});
    // The field has to be in the key window's view tree before it can take the keyboard.
    first->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());

    // A full-screen screen on top: the first one disappears with its field still in the window.
    auto cover = std::make_shared<CountingScreen>();
    cover->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    navigation->present(cover, false);
    RunLoop::main().runUntilIdle();
    // The field is still in the window, so it lost the keyboard because the screen disappeared and
    // not because the field was removed.
    ASSERT_TRUE(field->window());
    EXPECT_FALSE(field->isFirstResponder());
    // The application is one per process. It is ended before the loop is cleared, so that later
    // tests inherit neither it nor its queued work.
    UIApplication::terminateForTesting();
    RunLoop::main().reset();
}

}  // namespace
