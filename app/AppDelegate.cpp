/*
 * Runs the app's start-up and answers the platform's later callbacks. Launching sets up the hosted
 * services first, then picks a root screen from the stored set-up flag and hands it to the window
 * through one shared transition routine, then fills the category list and the default settings.
 * The quick action is a loop of its own: the item is published when the app stops being active and
 * comes back through the delegate callback when chosen. The window must be set before launching,
 * or no root is installed.
 */
#include "app/AppDelegate.h"

#include "foundation/Console.h"
#include "foundation/UserDefaults.h"
#include "game/HowToPlayVC.h"
#include "hosted/HostedServices.h"
#include "kit/ScreenHelpers.h"
#include "kit/WindowValues.h"
#include "services/FirebaseService.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIFont.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIWindow.h"

// UIApplicationMain is given this class as the string "AppDelegate", so the registered name and
// that string must stay the same.
VM_REGISTER_CLASS(AppDelegate, UIResponder) {}

namespace {
constexpr double rootTransitionSeconds = 0.6;
// Screens from elsewhere in the app, built by their registered names so that start-up
// does not depend on their insides.
constexpr const char* homeScreenClass = "HomeVC";
constexpr const char* feedbackScreenClass = "HoldUpVC";
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

// ---- UIApplicationDelegate ----------------------------------------------------------------------

bool AppDelegate::application(UIApplication& application, const AnyMap&) {
    // The outcome does not matter here: unconfigured clients answer with errors of their own,
    // and the game runs without them.
    HostedServices::configure();
    application.setIdleTimerDisabled(true);
    // The root is installed before the categories exist; the window shows it only after this
    // returns, and the home screen copies the list when its view loads, so it finds it whole.
    setupRootViewController();
    setupAppearance();
    loadCategories();
    // Only a missing value is filled in: a stored false is a value too, so a player who turned the
    // sound off keeps it off at the next launch.
    if (userDefaults().objectForKey(LocalSettingsKeys::isSoundEnable).isNone()) {
        userDefaults().setBool(true, LocalSettingsKeys::isSoundEnable);
    }
    // The defaults go in before the fetch starts, so there are values to fall back on until it
    // answers or if it fails.
    FirebaseService::shared().setRemoteConfigDefaults();
    FirebaseService::shared().fetchRemoteConfig();
    return true;
}

UIInterfaceOrientationMask AppDelegate::application(UIApplication&,
                                                    const std::shared_ptr<UIWindow>&) {
    return myOrientation;
}

void AppDelegate::applicationWillResignActive(UIApplication&) {
    setupShortcutItems();
}

void AppDelegate::application(UIApplication&,
                              const std::shared_ptr<UIApplicationShortcutItem>& performActionFor,
                              std::function<void(bool)> completionHandler) {
    handleShortcutItem(performActionFor);
    if (completionHandler) completionHandler(true);
}

// ---- root screen --------------------------------------------------------------------------------

void AppDelegate::setupRootViewController() {
    // An optional flag with three outcomes: !stored tests whether there is a flag at all, *stored
    // what it says. A stored false therefore goes to the last branch, not the first.
    auto stored = userDefaults().valueForKey(LocalSettingsKeys::isAllSetup).asFlag();
    std::shared_ptr<UIViewController> screen;
    if (!stored) {
        auto howToPlay = loadFromNib<HowToPlayVC>();
        // Set before the screen is handed to the navigation controller and the window, so it is
        // already in place when they show it.
        howToPlay->isFromOnboarding = true;
        screen = howToPlay;
    } else if (*stored) {
        screen = loadFromNib(homeScreenClass);
    } else {
        return;
    }
    // A screen that could not be built leaves the window's present root where it is.
    if (!screen) return;
    auto navigation = std::make_shared<UINavigationController>(screen);
    navigation->setNavigationBarHidden(false, false);
    changeRootViewController(navigation, nullptr);
}

void AppDelegate::loadCategories() {
    // arrAllAffirmations and dictAllAffirmations are references into this store, so they show what
    // is loaded here without being assigned.
    categoryStore_.loadCategories();
}

void AppDelegate::changeRootViewController(const std::shared_ptr<UIViewController>& viewController,
                                           std::function<void()> completion) {
    if (!window) return;
    // The block holds its own pointer, so the window stays alive and the same one is changed even
    // if the member is replaced meanwhile.
    auto target = window;
    UIViewAnimation::transition(
        target, rootTransitionSeconds, UIViewAnimationOptions::transitionCrossDissolve,
        [target, viewController] {
            // Only the cross-dissolve is to be seen: the new root must not animate into place.
            bool wereEnabled = UIViewAnimation::areAnimationsEnabled();
            UIViewAnimation::setAnimationsEnabled(false);
            target->setRootViewController(viewController);
            // Puts back the earlier setting rather than plain true, so animations a caller had
            // turned off stay off.
            UIViewAnimation::setAnimationsEnabled(wereEnabled);
        },
        [completion](bool finished) {
            if (finished && completion) completion();
        });
}

void AppDelegate::setupAppearance() {
    auto& proxy = UIBarButtonItem::appearance();
    proxy.setTitleTextAttributes(
        {{NSAttributedString::Key::font, UIFont::named("SFProRounded-Semibold", 18)}},
        UIControlStateNormal);
    proxy.setTitleTextAttributes(
        {{NSAttributedString::Key::font, UIFont::named("SFProRounded-Semibold", 18)}},
        UIControlStateHighlighted);
}

// ---- quick action -------------------------------------------------------------------------------

void AppDelegate::setupShortcutItems() {
    auto application = sharedApplication();
    if (!application) return;
    // Assigning the whole list, not appending, keeps a single item however often the app goes
    // inactive.
    application->shortcutItems = {std::make_shared<UIApplicationShortcutItem>(
        deleteAppShortcutType, "DELETING APP?", "Please read before deleting the app....",
        std::make_shared<UIApplicationShortcutIcon>(UIApplicationShortcutIcon::IconType::favorite),
        Any())};
}

void AppDelegate::handleShortcutItem(
    const std::shared_ptr<UIApplicationShortcutItem>& shortcutItem) {
    if (!shortcutItem || shortcutItem->type != deleteAppShortcutType) return;
    auto feedback = loadFromNib(feedbackScreenClass);
    auto top = topMostViewControllerOfKeyWindow();
    if (!feedback) {
        Console::print("The quick action has no feedback screen to show in this build");
        return;
    }
    // With no screen to present on, the feedback screen is simply released when this returns.
    if (top) top->present(feedback, true);
}

std::shared_ptr<AppDelegate> appDelegate() {
    return std::dynamic_pointer_cast<AppDelegate>(appServices());
}
