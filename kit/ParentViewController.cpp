#include "kit/ParentViewController.h"

#include <algorithm>
#include <vector>

#include "foundation/DispatchQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "kit/AppColors.h"
#include "kit/WindowValues.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UITabBar.h"
#include "uikit/UITabBarController.h"
#include "uikit/UITextField.h"

namespace {

// Every screen lays out many times and most share one of a few sizes (portrait, landscape, a
// sheet), so the background gradient is drawn once per size and drawing scale and the same
// colour handed out again; a view given the colour it already has does not redraw.
std::shared_ptr<UIColor> screenGradient(CGSize size) {
    struct Entry {
        CGSize size;
        CGFloat scale;
        std::shared_ptr<UIColor> color;
    };
    static std::vector<Entry> recent;  // most recently used first
    constexpr size_t kSizesKept = 4;
    const CGFloat scale = UIScreen::main()->drawingScale();
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (it->size == size && it->scale == scale) {
            std::rotate(recent.begin(), it, it + 1);
            return recent.front().color;
        }
    }
    auto color = gradientPatternColor(size);
    if (!color) return nullptr;
    recent.insert(recent.begin(), {size, scale, color});
    if (recent.size() > kSizesKept) recent.pop_back();
    return color;
}

}  // namespace

VM_REGISTER_CLASS(ParentViewController, UIViewController) {
    c.action("leftBarButtonClickedWithSender:", &ParentViewController::leftBarButtonClicked);
    c.action("rightBarButtonClickedWithSender:", &ParentViewController::rightBarButtonClicked);
    c.action("handleAppThemeWithNotification:", &ParentViewController::handleAppTheme);
}

ParentViewController::ParentViewController() = default;

ParentViewController::~ParentViewController() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- life cycle ---------------------------------------------------------------------------------

void ParentViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The most recently loaded screen is the one the keyboard manager talks to.
    RQKeyboardManager::shared().delegate = self<ParentViewController>();
}

void ParentViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    setupBackButton();
    updateTabBarVisibility();
    RQKeyboardManager::shared().registerKeyboardNotifications();
    // Added on every appearance and never taken back before the screen goes: a screen that has
    // appeared n times handles each post n times, always to the same end state.
    NotificationCenter::defaultCenter().addObserver(
        self(), "handleAppThemeWithNotification:", handleAppThemeNotification);
    statusbarStyle = UIStatusBarStyle::darkContent;
    UITextField::appearance().keyboardAppearance = UIKeyboardAppearance::light;
}

void ParentViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    RQKeyboardManager::shared().removeKeyboardNotifications();
    // Closes the keyboard of whatever text input is active anywhere in the app.
    if (auto application = sharedApplication()) {
        application->sendAction("resignFirstResponder", nullptr, nullptr, nullptr);
    }
}

void ParentViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    // Follows the current size on every pass; a rotation or a resize must not leave a
    // gradient of the old size behind.
    view()->setBackgroundColor(screenGradient(view()->frame().size));
}

void ParentViewController::traitCollectionDidChange(
    const std::shared_ptr<UITraitCollection>& previous) {
    UIViewController::traitCollectionDidChange(previous);
    if (userDefaults().boolForKey(LocalSettingsKeys::DidChangedAppereanceFromApp)) return;
    auto traits = traitCollection();
    bool isDark = traits && traits->userInterfaceStyle == UIUserInterfaceStyle::dark;
    userDefaults().setBool(isDark, LocalSettingsKeys::isDarkModeOnDevice);
    userDefaults().synchronize();
    // Posted on every trait change, whether or not the style changed.
    postThemeChange(isDark);
}

void ParentViewController::didReceiveMemoryWarning() {
    UIViewController::didReceiveMemoryWarning();
}

// ---- keyboard -----------------------------------------------------------------------------------

void ParentViewController::keyboardWillShow(const std::shared_ptr<Notification>&, double) {}
void ParentViewController::keyboardWillHide(const std::shared_ptr<Notification>&) {}
void ParentViewController::keyboardWillChangeFrame(const std::shared_ptr<Notification>&, double) {}

// ---- theme --------------------------------------------------------------------------------------

void ParentViewController::postThemeChange(bool isDark) {
    NotificationCenter::defaultCenter().post(handleAppThemeNotification, nullptr,
                                             AnyMap{{themeDarkModeKey, isDark}});
}

void ParentViewController::handleAppTheme(const std::shared_ptr<Notification>& notification) {
    if (!notification || notification->userInfo.isNone()) return;
    bool dark = notification->userInfo[themeDarkModeKey].asFlag().value_or(false);
    statusbarStyle = dark ? UIStatusBarStyle::lightContent : UIStatusBarStyle::darkContent;
}

// ---- navigation bar -----------------------------------------------------------------------------

void ParentViewController::setupBackButton() {
    navigationItem()->setBackBarButtonItem(
        std::make_shared<UIBarButtonItem>("", UIBarButtonItemStyle::plain, nullptr, ""));
}

void ParentViewController::updateTabBarVisibility() {
    auto navigation = navigationController();
    if (navigation) {
        const auto& stack = navigation->viewControllers();
        if (!stack.empty() && stack.front().get() == this) {
            if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(false);
            return;
        }
    }
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    extendedLayoutIncludesOpaqueBars = true;
}

void ParentViewController::setupNavigationBar(const std::string& title, bool prefersLargeTitles) {
    // Each step asks for the navigation controller again, as the bar may not be there.
    auto bar = [this]() -> std::shared_ptr<UINavigationBar> {
        auto navigation = navigationController();
        return navigation ? navigation->navigationBar() : nullptr;
    };
    if (auto b = bar()) b->setPrefersLargeTitles(prefersLargeTitles);
    if (auto b = bar()) b->setHidden(false);
    if (auto b = bar()) b->setBackgroundColor(UIColor::clear());
    if (auto b = bar()) b->setBarTintColor(gradientMagenta());
    if (auto b = bar()) b->setTintColor(UIColor::white());
    setTitle(title);
    if (auto b = bar()) {
        b->setTitleTextAttributes(
            {{NSAttributedString::Key::font, UIFont::named("SFProRounded-Semibold", 17)},
             {NSAttributedString::Key::foregroundColor, UIColor::white()}});
    }
    if (auto b = bar()) {
        b->setLargeTitleTextAttributes(
            {{NSAttributedString::Key::font, UIFont::named("SFProRounded-Bold", 40)},
             {NSAttributedString::Key::foregroundColor, UIColor::white()}});
    }
    auto weak = weakSelf<ParentViewController>();
    mainQueue().async([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto navigation = screen->navigationController())
            navigation->navigationBar()->sizeToFit();
    });
}

void ParentViewController::setLeftBarButton(const std::string& title) {
    navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        title, UIBarButtonItemStyle::done, self(), "leftBarButtonClickedWithSender:"));
}

void ParentViewController::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {}
void ParentViewController::rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {}
