#pragma once
// The application delegate: the launch sequence, the choice and replacement of the root
// screen, the bar-button title font for the whole app, the allowed interface orientations and
// the home-screen quick action. It also keeps the category list for the life of the process.
//
// The platform makes it from its class name ("AppDelegate") at process start, hands it the
// window from the main interface file, and calls the entry points below on the main thread.

#include <functional>
#include <memory>
#include <vector>

#include "content/CategoryStore.h"
#include "foundation/Any.h"
#include "kit/AppServices.h"
#include "uikit/UIApplication.h"
#include "uikit/UIKitTypes.h"
#include "uikit/UIResponder.h"

class CategoryDataModel;
class UIViewController;
class UIWindow;

class AppDelegate : public UIResponder, public UIApplicationDelegate, public AppServices {
public:
    VM_CLASS(AppDelegate, UIResponder)

    // The one home-screen quick action.
    static constexpr const char* deleteAppShortcutType = "delete_app";

    AppDelegate();
    ~AppDelegate() override;

    // ---- UIApplicationDelegate ----------------------------------------------------------------
    // The launch sequence; ignores the options and always reports success.
    bool application(UIApplication& application,
                     const AnyMap& didFinishLaunchingWithOptions) override;
    // myOrientation, whatever the window.
    UIInterfaceOrientationMask application(
        UIApplication& application,
        const std::shared_ptr<UIWindow>& supportedInterfaceOrientationsFor) override;
    void applicationWillResignActive(UIApplication& application) override;
    // Hands the item to handleShortcutItem, then tells the platform it was handled, whatever it
    // was.
    void application(UIApplication& application,
                     const std::shared_ptr<UIApplicationShortcutItem>& performActionFor,
                     std::function<void(bool)> completionHandler) override;
    void setWindow(const std::shared_ptr<UIWindow>& newWindow) override {
        this->window = newWindow;
    }

    // ---- AppServices --------------------------------------------------------------------------
    const std::vector<std::shared_ptr<CategoryDataModel>>& allAffirmations() const override {
        return arrAllAffirmations;
    }
    bool showsHomePopup() const override { return showHomePopup; }
    void setOrientation(UIInterfaceOrientationMask mask) override { myOrientation = mask; }

    // ---- own operations -----------------------------------------------------------------------
    // Builds the root from the stored "isAllSetup": How To Play in onboarding mode when it is
    // missing or not a flag, Home when true, nothing at all when false.
    void setupRootViewController() override;
    // Reads the content file into the category list.
    void loadCategories();
    // Swaps the window's root with a 0.6 s cross-dissolve, the new root itself not animated.
    // Without a window nothing happens and the completion never runs; with one, it runs when
    // the transition reports that it finished.
    void changeRootViewController(const std::shared_ptr<UIViewController>& viewController,
                                  std::function<void()> completion = nullptr);
    // The title font of every bar button made from now on.
    void setupAppearance();
    // Replaces the app's quick actions with the single "delete_app" item.
    void setupShortcutItems();
    // "delete_app" presents the before-deleting feedback screen on the top-most screen; any
    // other type does nothing.
    void handleShortcutItem(const std::shared_ptr<UIApplicationShortcutItem>& shortcutItem);

    // ---- fields -------------------------------------------------------------------------------
    // Set by the platform from the main interface file before launching; no code makes one.
    std::shared_ptr<UIWindow> window;
    // Portrait until a round locks landscape.
    UIInterfaceOrientationMask myOrientation = UIInterfaceOrientationMask::portrait();

private:
    CategoryStore categoryStore_;

public:
    // The content file's top-level object and the category list in table order, kept by the
    // category store; the home screen copies the list when its view loads.
    AnyMap& dictAllAffirmations = categoryStore_.dictAllAffirmations;
    std::vector<std::shared_ptr<CategoryDataModel>>& arrAllAffirmations =
        categoryStore_.arrAllAffirmations;
    // Nothing changes it; the branding banner shows only while it is true.
    bool showHomePopup = true;
};

// The running application's delegate when it is an AppDelegate, otherwise none; as
// appServices() (kit/WindowValues.h) finds it.
std::shared_ptr<AppDelegate> appDelegate();
