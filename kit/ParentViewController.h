#pragma once
// The base of every screen: the gradient background, the status-bar answers, the empty back
// button, the tab-bar rule, the keyboard manager hook-up, the light and dark hand-over through
// the "handleAppTheme" notification, and two navigation-bar helpers. Bar-button taps reach
// screens through leftBarButtonClicked and rightBarButtonClicked, whose bodies here do nothing.
//
// Every screen that overrides a life-cycle hook calls this class's version first.

#include <memory>
#include <string>

#include "kit/RQKeyboardManager.h"
#include "uikit/UIKitTypes.h"
#include "uikit/UIViewController.h"

class Notification;
class UIBarButtonItem;

// The app-internal notification that hands the system's light or dark appearance to every
// screen, with a flag under themeDarkModeKey.
inline constexpr const char* handleAppThemeNotification = "handleAppTheme";
inline constexpr const char* themeDarkModeKey = "is_dark_mode";

class ParentViewController : public UIViewController, public RQKeyboardManagerDelegate {
public:
    VM_CLASS(ParentViewController, UIViewController)

    ParentViewController();
    // Clean-up: the screen leaves the notification centre for every name, so all its theme
    // registrations go with it.
    ~ParentViewController() override;

    // ---- UIViewController ---------------------------------------------------------------------
    bool prefersStatusBarHidden() const override { return isStatusBarHidden; }
    UIStatusBarStyle preferredStatusBarStyle() const override { return statusbarStyle; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) override;
    void didReceiveMemoryWarning() override;

    // ---- RQKeyboardManagerDelegate: no screen reacts to the keyboard ---------------------------
    void keyboardWillShow(const std::shared_ptr<Notification>& notification,
                          double keyboardHeight) override;
    void keyboardWillHide(const std::shared_ptr<Notification>& notification) override;
    bool implementsKeyboardWillChangeFrame() const override { return true; }
    void keyboardWillChangeFrame(const std::shared_ptr<Notification>& notification,
                                 double keyboardHeight) override;

    // ---- for the screens ----------------------------------------------------------------------
    // Styles the navigation bar of the screen's navigation controller (skipped without one)
    // and sets the screen's title (always), then queues a size-to-fit of the bar on the main
    // queue that holds the screen weakly.
    void setupNavigationBar(const std::string& title, bool prefersLargeTitles);
    // A done-style bar button with the title on the left, aimed at leftBarButtonClicked.
    void setLeftBarButton(const std::string& title);

    // Also reached through "leftBarButtonClickedWithSender:" and
    // "rightBarButtonClickedWithSender:"; the most derived override runs.
    virtual void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender);
    virtual void rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender);

    // Observer of "handleAppTheme", under "handleAppThemeWithNotification:".
    void handleAppTheme(const std::shared_ptr<Notification>& notification);

    // ---- fields -------------------------------------------------------------------------------
    bool isStatusBarHidden = false;  // nothing changes it
    // Dark content on every appearance; light or dark content by the theme notification.
    UIStatusBarStyle statusbarStyle = UIStatusBarStyle::defaultStyle;

private:
    void setupBackButton();
    void updateTabBarVisibility();
    void postThemeChange(bool isDark);
};
