#pragma once
// What the application asks of its delegate. Every entry point has a default, so a delegate
// overrides only what it needs.

#include <functional>
#include <memory>

#include "foundation/Any.h"
#include "uikit/UIKitTypes.h"

class UIApplication;
class UIApplicationShortcutItem;
class UIWindow;

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool application(UIApplication& application,
                             const AnyMap& didFinishLaunchingWithOptions) {
        (void)application;
        (void)didFinishLaunchingWithOptions;
        return true;
    }
    virtual UIInterfaceOrientationMask application(
        UIApplication& application,
        const std::shared_ptr<UIWindow>& supportedInterfaceOrientationsFor) {
        (void)application;
        (void)supportedInterfaceOrientationsFor;
        return UIInterfaceOrientationMask::allButUpsideDown();
    }
    virtual void applicationWillResignActive(UIApplication& application) { (void)application; }
    virtual void application(UIApplication& application,
                             const std::shared_ptr<UIApplicationShortcutItem>& performActionFor,
                             std::function<void(bool)> completionHandler) {
        (void)application;
        (void)performActionFor;
        completionHandler(false);
    }
    // The window the platform made from the main interface file.
    virtual void setWindow(const std::shared_ptr<UIWindow>& window) { (void)window; }
};
