/*
 * Stateless helpers for building screens, presenting alerts, finding the screen on display and
 * leaving the app. Both alert functions funnel into presentAlert, and the key-window lookup feeds
 * its root screen to the recursive topMostViewController. Functions that need the shared
 * application fetch it on each call and tolerate its absence.
 */
#include "kit/ScreenHelpers.h"

#include "foundation/DispatchQueue.h"
#include "foundation/URL.h"
#include "kit/WindowValues.h"
#include "storekit/SKStoreReviewController.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITabBarController.h"
#include "uikit/UIWindow.h"

namespace {
void presentAlert(UIViewController& on, const std::optional<std::string>& title,
                  const std::optional<std::string>& message,
                  const std::vector<std::pair<std::string, AlertActionHandler>>& actions) {
    auto alert = std::make_shared<UIAlertController>(title.value_or(""), message.value_or(""),
                                                     UIAlertControllerStyle::alert);
    // Buttons are added in list order, so the caller's order is the order the alert receives.
    for (const auto& [actionTitle, handler] : actions) {
        alert->addAction(std::make_shared<UIAlertAction>(
            actionTitle, UIAlertActionStyle::defaultStyle, handler));
    }
    // Where the platform shows the alert as a popover it needs an anchor; the screen's view
    // is it, with no particular rectangle.
    if (auto popover = alert->popoverPresentationController()) popover->sourceView = on.view();
    on.present(alert, true);
}
}  // namespace

std::shared_ptr<UIViewController> loadFromNib(const std::string& className) {
    auto screen = ClassRegistry::create<UIViewController>(className);
    // An unknown name yields no object, and that null is returned as it is.
    if (screen) screen->initWithNibName(screen->className());
    return screen;
}

void showAlert(UIViewController& on, const std::optional<std::string>& title,
               const std::optional<std::string>& message, const std::string& actionTitle,
               AlertActionHandler handler) {
    presentAlert(on, title, message, {{actionTitle, std::move(handler)}});
}

void showTwoActionAlert(UIViewController& on, const std::optional<std::string>& title,
                        const std::optional<std::string>& message, const std::string& firstTitle,
                        AlertActionHandler firstHandler, const std::string& secondTitle,
                        AlertActionHandler secondHandler) {
    presentAlert(on, title, message,
                 {{firstTitle, std::move(firstHandler)}, {secondTitle, std::move(secondHandler)}});
}

void requestReviewInCurrentScene() {
    auto application = sharedApplication();
    if (!application) return;
    std::shared_ptr<UIScene> active;
    for (const auto& scene : application->connectedScenes()) {
        if (scene && scene->activationState == UISceneActivationState::foregroundActive) {
            // The search stops at the first active scene even if it is of another kind; later
            // scenes are not tried.
            active = scene;
            break;
        }
    }
    // Casting a null pointer gives null, so the one check below covers both no active scene and a
    // scene of the wrong kind.
    auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(active);
    if (!windowScene) return;
    // The closure owns the scene, so the object still exists when the queued request runs.
    DispatchQueue::main().async(
        [windowScene] { SKStoreReviewController::requestReview(windowScene); });
}

std::shared_ptr<UIViewController> topMostViewController(
    const std::shared_ptr<UIViewController>& controller) {
    if (!controller) return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller)) {
        // Containers are unwrapped before presented screens are considered. With a tab bar whose
        // selected tab is a navigation controller showing A, and A presenting B, the calls go tab
        // bar, navigation controller, A, B, and B is returned. A navigation controller with no
        // visible screen ends the search with null.
        return topMostViewController(navigation->visibleViewController());
    }
    if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(controller)) {
        // A tab bar controller with nothing selected falls through and is treated like an ordinary
        // screen: its presented screen is followed, or it is returned itself.
        if (auto selected = tabs->selectedViewController()) return topMostViewController(selected);
    }
    if (auto presented = controller->presentedViewController()) {
        return topMostViewController(presented);
    }
    return controller;
}

std::shared_ptr<UIViewController> topMostViewControllerOfKeyWindow() {
    auto application = sharedApplication();
    auto window = application ? application->keyWindow() : nullptr;
    // A missing application or window becomes a null controller, which topMostViewController
    // answers with null.
    return topMostViewController(window ? window->rootViewController() : nullptr);
}

bool openOutside(const std::string& link) {
    auto url = URL::fromString(link);
    // The text is tested before the application is fetched, so malformed text gives false whether
    // or not there is an application.
    if (!url) return false;
    if (auto application = sharedApplication())
        application->open(url->absoluteString(), {}, nullptr);
    return true;
}

bool openOutsideWhenAble(const std::string& link) {
    auto url = URL::fromString(link);
    if (!url) return false;
    auto application = sharedApplication();
    // The null test must come first, since the second half calls through the pointer.
    if (!application || !application->canOpenURL(url->absoluteString())) return false;
    application->open(url->absoluteString(), {}, nullptr);
    // Means that opening was requested: no completion is passed, so the outcome of the open call
    // is not seen here.
    return true;
}
