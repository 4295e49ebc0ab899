/*
 * Launches the application inside the test process and checks what its delegate decides: which
 * screen becomes the root, what launching sets up, and how root replacement, orientations and
 * quick actions behave. Each test goes through launch(), some with a stored isAllSetup value, and
 * then reads the outcome from the application, its key window or the delegate. Tests move time on
 * by advancing the main run loop, which lets them look before and after an animation ends.
 * Lifecycle observers catch what can no longer be seen once a launch or a replacement is over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/LaunchVC.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/HowToPlayVC.h"
#include "hosted/HostedServices.h"
#include "kit/ParentViewController.h"
#include "kit/WindowValues.h"
#include "services/LocalSettings.h"
#include "support/LaunchFixture.h"
#include "support/Printers.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIFont.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIWindow.h"

// A plain screen for building presented chains.
class ChainScreen : public ParentViewController {
public:
    VM_CLASS(ChainScreen, ParentViewController)
};
VM_REGISTER_CLASS(ChainScreen, ParentViewController) {}

namespace {

class AppDelegateTest : public LaunchFixture {
protected:
    void SetUp() override {
        // The main run loop and the hosted services are shared by the whole process, so both are
        // reset before each test; otherwise work left by an earlier test could run in this one.
        RunLoop::main().reset();
        HostedServices::reset();
        useFreshSettings("app-delegate-");
    }
    void TearDown() override {
        // The observers capture the test's local variables by reference, and those are gone by
        // now, so the observer is removed before the base class takes the application down.
        UIViewController::setLifecycleObserver(nullptr);
        LaunchFixture::TearDown();
    }
    // With nullopt the key is not written at all, which is a different case from storing false.
    // Settings have to be in place before UIApplication::launch, since the root is chosen during
    // it.
    void launch(std::optional<Any> isAllSetup = std::nullopt) {
        if (isAllSetup)
            UserDefaults::standard().setValue(*isAllSetup, LocalSettingsKeys::isAllSetup);
        app = UIApplication::launch(LaunchOptions{});
        delegate = appDelegate();
        ASSERT_TRUE(delegate);
        RunLoop::main().advance(1);  // past the root's cross-dissolve
    }
    std::shared_ptr<UIViewController> root() const {
        return app->keyWindow()->rootViewController();
    }
    // The first screen of the root navigation controller, or null when the root is none.
    std::shared_ptr<UIViewController> rootScreen() const {
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(root());
        // An empty navigation controller also gives null, so front() is never called on an empty
        // list.
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return navigation->viewControllers().front();
    }

    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, TheFirstLaunchOpensOnboardingAndSetsUpTheApp) {
    // These two checks must come before launch(), the only moment in this test when no application
    // exists.
    EXPECT_EQ(sharedApplication(), nullptr);  // no application yet
    EXPECT_EQ(appDelegate(), nullptr);
    launch();
    EXPECT_EQ(sharedApplication(), app);
    EXPECT_EQ(delegate.get(), dynamic_cast<AppDelegate*>(app->delegate()));

    auto navigation = std::dynamic_pointer_cast<UINavigationController>(root());
    ASSERT_TRUE(navigation);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    auto howToPlay = std::dynamic_pointer_cast<HowToPlayVC>(rootScreen());
    ASSERT_TRUE(howToPlay);
    EXPECT_TRUE(howToPlay->isFromOnboarding);

    EXPECT_EQ(UserDefaults::standard().objectForKey(LocalSettingsKeys::isSoundEnable), Any(true));
    EXPECT_TRUE(app->isIdleTimerDisabled());
    EXPECT_EQ(delegate->arrAllAffirmations.size(), 14u);
    EXPECT_FALSE(delegate->dictAllAffirmations.empty());
    EXPECT_TRUE(delegate->showHomePopup);
    EXPECT_TRUE(HostedServices::isConfigured());

    for (auto state : {UIControlStateNormal, UIControlStateHighlighted}) {
        auto font = UIBarButtonItem::appearance()
                        .titleTextAttributes.at(state)
                        .at(NSAttributedString::Key::font)
                        .as<UIFont>();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), "SFProRounded-Semibold");
        EXPECT_EQ(font->pointSize(), 18);
    }
}

// One stored value and the root it should lead to. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores, and it is also what a failure prints.
struct StoredFlag {
    const char* name;
    std::optional<Any> stored;
    const char* rootClass;  // of the root navigation controller's screen, or of the root
    friend void PrintTo(const StoredFlag& c, std::ostream* os) { *os << c.name; }
};

std::string flagName(const ::testing::TestParamInfo<StoredFlag>& info) {
    return info.param.name;
}

class StoredFlagTest : public AppDelegateTest, public ::testing::WithParamInterface<StoredFlag> {};

TEST_P(StoredFlagTest, ChoosesTheRoot) {
    launch(GetParam().stored);
    // With false stored the root is LaunchVC itself and not a navigation controller, so
    // rootScreen() is null and the root is compared directly.
    auto screen = rootScreen() ? rootScreen() : root();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->className(), GetParam().rootClass);
}

// Only a real boolean counts as a flag: the text "true" and the number 1 lead to onboarding just
// like a missing value, while a stored false leaves LaunchVC in place.
INSTANTIATE_TEST_SUITE_P(
    Flags, StoredFlagTest,
    ::testing::Values(StoredFlag{"Missing", std::nullopt, "HowToPlayVC"},
                      StoredFlag{"FalseKeepsTheStoryboardsScreen", Any(false), "LaunchVC"},
                      StoredFlag{"TextIsNotAFlag", Any("true"), "HowToPlayVC"},
                      StoredFlag{"AWholeNumberIsNotAFlag", Any(1), "HowToPlayVC"}),
    flagName);

TEST_F(AppDelegateTest, ASoundSettingOfAnyKindIsLeftAlone) {
    // An integer 0 is neither missing nor a boolean. It must still be 0 after launching, so the
    // default of true is not written over a value of another kind.
    UserDefaults::standard().setInteger(0, LocalSettingsKeys::isSoundEnable);
    launch();
    EXPECT_EQ(UserDefaults::standard().objectForKey(LocalSettingsKeys::isSoundEnable), Any(0));
}

// The home screen copies the category list when its view loads, so no root screen's view may
// load before launching has filled the list.
class RootLoadTest : public StoredFlagTest {};

TEST_P(RootLoadTest, TheRootScreensViewLoadsOnlyOnceTheCategoriesAreThere) {
    std::vector<size_t> categoriesAtLoad;
    // Installed before launch(), because the root's view can load while launching is still under
    // way.
    UIViewController::setLifecycleObserver([&](const UIViewController& vc, const char* what) {
        if (std::string(what) != "viewDidLoad" || vc.className() != GetParam().rootClass) return;
        auto d = appDelegate();
        categoriesAtLoad.push_back(d ? d->arrAllAffirmations.size() : 0);
    });
    launch(GetParam().stored);
    // Comparing the whole list checks two things: a load before the categories were filled would
    // record another number, such as 0, and a second load would add a second entry.
    EXPECT_EQ(categoriesAtLoad, std::vector<size_t>{14});
}

INSTANTIATE_TEST_SUITE_P(Roots, RootLoadTest,
                         ::testing::Values(StoredFlag{"Onboarding", std::nullopt, "HowToPlayVC"},
                                           StoredFlag{"Home", Any(true), "HomeVC"}),
                         flagName);

TEST_F(AppDelegateTest, ALaterLaunchOpensHome) {
    launch(Any(true));
    ASSERT_TRUE(rootScreen());
    EXPECT_EQ(rootScreen()->className(), "HomeVC");
}

TEST_F(AppDelegateTest, ANewRootReplacesAPresentedChainWithACrossDissolve) {
    // Onboarding's root is rebuilt the same way as Home's and needs no other screen of the game.
    launch();
    auto oldRoot = root();
    auto oldScreen = rootScreen();
    auto b = std::make_shared<ChainScreen>();
    auto c = std::make_shared<ChainScreen>();
    // Builds a chain of two presentations: the root presents a navigation controller holding b,
    // and b presents c. The replacement must therefore clear more than one level.
    oldRoot->present(std::make_shared<UINavigationController>(b), false);
    b->present(c, false);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(app->keyWindow()->topPresentedController(), c);

    // The new root is put in place with view animations off; only the dissolve is seen.
    std::vector<bool> animationsWhenAppearing;
    // Installed after the first launch, so only the new root's appearance is recorded; exactly one
    // false is expected.
    UIViewController::setLifecycleObserver([&](const UIViewController& vc, const char* what) {
        if (std::string(what) == "viewWillAppear" && vc.className() == "HowToPlayVC") {
            animationsWhenAppearing.push_back(UIViewAnimation::areAnimationsEnabled());
        }
    });
    delegate->setupRootViewController();
    RunLoop::main().advance(1);

    EXPECT_NE(root(), oldRoot);
    ASSERT_TRUE(rootScreen());
    EXPECT_EQ(rootScreen()->className(), "HowToPlayVC");
    EXPECT_NE(rootScreen(), oldScreen);
    // The top-most controller being the root itself shows that nothing of the old chain is still
    // presented.
    EXPECT_EQ(app->keyWindow()->topPresentedController(), root());
    EXPECT_EQ(animationsWhenAppearing, std::vector<bool>{false});
    EXPECT_TRUE(UIViewAnimation::areAnimationsEnabled());
}

TEST_F(AppDelegateTest, TheReplacementsCompletionComesWhenTheDissolveHasFinished) {
    launch();
    int completions = 0;
    auto next = std::make_shared<UINavigationController>(std::make_shared<ChainScreen>());
    delegate->changeRootViewController(next, [&] { ++completions; });
    EXPECT_EQ(root(), next);
    // The two steps bracket the end of the 0.6 s dissolve: at 0.55 s the completion must not have
    // run, and at 0.65 s it must have run once.
    RunLoop::main().advance(0.55);
    EXPECT_EQ(completions, 0);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(completions, 1);

    // Without a window nothing changes and no completion ever comes.
    delegate->window = nullptr;
    delegate->changeRootViewController(std::make_shared<ChainScreen>(), [&] { ++completions; });
    RunLoop::main().advance(2);
    EXPECT_EQ(completions, 1);
    // root() reads the application's key window and not delegate->window, so the old root can
    // still be checked after the delegate's window was cleared.
    EXPECT_EQ(root(), next);
}

TEST_F(AppDelegateTest, TheAllowedOrientationsAreWhatMyOrientationHolds) {
    launch();
    EXPECT_EQ(app->supportedOrientations(), UIInterfaceOrientationMask::portrait());
    // Asked once with a null window and below with the key window, to show that the answer follows
    // myOrientation in both cases.
    EXPECT_EQ(delegate->application(*app, std::shared_ptr<UIWindow>()),
              UIInterfaceOrientationMask::portrait());
    delegate->myOrientation = UIInterfaceOrientationMask::landscape();
    EXPECT_EQ(app->supportedOrientations(), UIInterfaceOrientationMask::landscape());
    EXPECT_EQ(delegate->application(*app, app->keyWindow()),
              UIInterfaceOrientationMask::landscape());
}

TEST_F(AppDelegateTest, ResigningActiveInstallsTheOneQuickAction) {
    launch();
    EXPECT_TRUE(app->shortcutItems.empty());
    // Resigning twice must still leave one item, so the list is replaced each time and does not
    // grow.
    app->resignActive();
    app->becomeActive();
    app->resignActive();
    ASSERT_EQ(app->shortcutItems.size(), 1u);
    const auto& item = *app->shortcutItems.front();
    EXPECT_EQ(item.type, "delete_app");
    EXPECT_EQ(item.localizedTitle, "DELETING APP?");
    EXPECT_EQ(item.localizedSubtitle,
              std::optional<std::string>("Please read before deleting the app...."));
    ASSERT_TRUE(item.icon);
    EXPECT_EQ(item.icon->type, UIApplicationShortcutIcon::IconType::favorite);
    EXPECT_TRUE(item.userInfo.isNone());
}

TEST_F(AppDelegateTest, AQuickActionOfAnotherTypeShowsNothingButIsReportedHandled) {
    launch();
    // A prefix of the real type, the same text in capitals and an empty type: the comparison must
    // be exact and case-sensitive.
    for (const char* type : {"delete", "DELETE_APP", ""}) {
        SCOPED_TRACE(type);
        // Empty until the completion handler runs, so a handler that was never called is told
        // apart from one called with false.
        std::optional<bool> handled;
        auto item =
            std::make_shared<UIApplicationShortcutItem>(type, "t", std::nullopt, nullptr, Any());
        delegate->application(*app, item, [&](bool h) { handled = h; });
        RunLoop::main().advance(1);
        EXPECT_EQ(handled, std::optional<bool>(true));
        EXPECT_EQ(app->keyWindow()->topPresentedController(), root());
    }
}

TEST_F(AppDelegateTest, TheDeleteQuickActionStacksFeedbackScreensOnTheTopMostOne) {
    launch();
    std::optional<bool> handled;
    auto pick = [&] {
        auto item = std::make_shared<UIApplicationShortcutItem>("delete_app", "DELETING APP?",
                                                                std::nullopt, nullptr, Any());
        delegate->application(*app, item, [&](bool h) { handled = h; });
        RunLoop::main().advance(1);
    };
    pick();
    EXPECT_EQ(handled, std::optional<bool>(true));
    auto first = app->keyWindow()->topPresentedController();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->className(), "HoldUpVC");
    EXPECT_EQ(first->presentingViewController(), root());

    pick();
    auto second = app->keyWindow()->topPresentedController();
    EXPECT_EQ(second->className(), "HoldUpVC");
    EXPECT_NE(second, first);
    // The second pick is presented by the first feedback screen, not by the root: an open HoldUpVC
    // neither blocks another one nor is replaced by it.
    EXPECT_EQ(second->presentingViewController(), first);
}

TEST_F(AppDelegateTest, WindowValuesFollowTheRunningApplication) {
    launch();
    auto firstApp = app;
    // Keeping the old delegate alive means the new one cannot be given the same address, so the
    // pointer comparison below is meaningful. It also shows that a surviving delegate is not
    // reported as the current one.
    auto firstDelegate = delegate;
    UIApplication::terminateForTesting();
    // Both references are dropped so that this test no longer holds the ended application when the
    // lookup is checked.
    app.reset();
    firstApp.reset();
    EXPECT_EQ(sharedApplication(), nullptr);
    launch();
    EXPECT_EQ(sharedApplication(), app);
    EXPECT_NE(appDelegate(), firstDelegate);
    EXPECT_EQ(appDelegate(), delegate);
}

}  // namespace
