#pragma once
// The application object: the delegate, the window and its scene, the event dispatch from the
// backend (touches, wheel, keys, focus, appearance), outgoing links, quick actions and the
// idle timer. UIApplicationMain starts it the way the program does; tests and the driver start
// it with UIApplication::launch and drive the run loop themselves.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/NSObject.h"
#include "uikit/LaunchOptions.h"
#include "uikit/UIApplicationDelegate.h"
#include "uikit/UIApplicationShortcutItem.h"
#include "uikit/UIKitTypes.h"
#include "uikit/UIResponder.h"
#include "uikit/UIWindowScene.h"

class UIWindow;
class UIViewController;
class UITouch;
class UIView;
// The backend's event; only the platform, its tests and the driver, which see the backend,
// hand events in.
struct BackendEvent;

class UIApplication : public UIResponder {
public:
    VM_CLASS(UIApplication, UIResponder)

    static std::shared_ptr<UIApplication> shared();
    // Starts the application the way the program does, on whatever backend is installed and
    // with whatever clock the run loop has: the device profile, the window from the main
    // interface file's initial scene, didFinishLaunching, then the window shown; runs the loop
    // until idle. A second launch replaces the first (tests). None when the backend cannot
    // open a window (the backend's windowError says why); the delegate has not run then.
    static std::shared_ptr<UIApplication> launch(const LaunchOptions& options);
    // Ends the current application (tests): the window, the delegate and all screens go.
    static void terminateForTesting();

    UIApplicationDelegate* delegate() const;
    std::shared_ptr<NSObject> delegateObject() const { return delegate_; }
    std::shared_ptr<UIWindow> keyWindow() const;
    std::vector<std::shared_ptr<UIScene>> connectedScenes() const;

    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled);

    // http, https and mailto links go to the desktop; every other scheme is refused. The app's
    // own settings link (openSettingsURLString, alone or followed by the bundle identifier)
    // opens the folder of the settings file in the desktop's file manager, as a file link to
    // that folder, and canOpenURL says no for it where there is no file manager. The
    // completion (if any) gets the outcome on the next turn.
    void open(const std::string& url, const AnyMap& options,
              std::function<void(bool)> completionHandler);
    bool canOpenURL(const std::string& url) const;
    static inline const std::string openSettingsURLString = "app-settings:";
    struct OpenedURL {
        double t;
        std::string url;
    };
    const std::vector<OpenedURL>& openedURLs() const { return opened_; }

    std::vector<std::shared_ptr<UIApplicationShortcutItem>> shortcutItems;
    void performShortcut(const std::string& type);

    // Sends an action to the target, or to the first responder when there is none.
    bool sendAction(const std::string& action, const std::shared_ptr<NSObject>& to,
                    const std::shared_ptr<NSObject>& from, const void* forEvent);

    // The orientations the delegate allows now.
    UIInterfaceOrientationMask supportedOrientations();
    // A rotation request (from UIDevice's "orientation"): the window turns when the allowed
    // orientations permit the requested one.
    void requestOrientation(UIInterfaceOrientation orientation);

    // Events, as the backend delivers them (window points).
    void handleEvent(const BackendEvent& event);
    void resignActive();
    void becomeActive();
    bool isActive() const { return active_; }
    void setAppearance(UIUserInterfaceStyle style);

    // Draws the window when something changed and hands the frame to the backend.
    void renderIfNeeded();
    // Lays out and renders the window now into a PNG.
    bool writeScreenshot(const std::string& path);

private:
    void dispatchTouch(const BackendEvent& event);
    std::shared_ptr<NSObject> delegate_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIWindowScene> scene_;
    bool idleTimerDisabled_ = false;
    bool active_ = false;
    std::vector<OpenedURL> opened_;
    std::shared_ptr<UITouch> touch_;
    std::shared_ptr<UIView> touchView_;
    int turnObserver_ = 0;
    bool frameDirty_ = true;
};

// The quick-action types the desktop offers (the bundle's Info "DesktopQuickActions"): the ones a
// second start may hand to the running game.
std::set<std::string> desktopQuickActionTypes();

// The program's entry: parses the command line (--device NAME, --appearance light|dark,
// --shortcut TYPE, --help); hands a second start's quick action to the game already running
// (SingleInstanceChannel) and ends, or else launches and runs until the window closes.
int UIApplicationMain(int argc, char** argv, const std::optional<std::string>& principalClassName,
                      const std::string& delegateClassName);
