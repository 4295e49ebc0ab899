/*
 * Gives a navigation controller its light look once its view has loaded. viewDidLoad calls
 * styleNavigationBar, which applies the theme's background, title and tint and then sets what
 * belongs to the bar alone: translucency, images and the back arrow. The constructors only forward
 * to the platform's, so the styling does not depend on which one was used.
 */
#include "kit/ParentNavigationController.h"

#include "kit/AppColors.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UINavigationBar.h"

VM_REGISTER_CLASS(ParentNavigationController, UINavigationController) {}

namespace {
// Used by both styling methods, so the title keeps the same font and grey whichever runs last.
NSAttributes lightTitleAttributes() {
    return {{NSAttributedString::Key::font, UIFont::systemFont(20)},
            {NSAttributedString::Key::foregroundColor, appTitleGrey()}};
}
}  // namespace

ParentNavigationController::ParentNavigationController() = default;

ParentNavigationController::ParentNavigationController(
    const std::shared_ptr<UIViewController>& rootViewController)
    : UINavigationController(rootViewController) {}

ParentNavigationController::ParentNavigationController(const std::optional<std::string>& nibName)
    : UINavigationController(nibName) {}

ParentNavigationController::ParentNavigationController(
    const std::optional<std::string>& navigationBarClass,
    const std::optional<std::string>& toolbarClass)
    : UINavigationController(navigationBarClass, toolbarClass) {}

void ParentNavigationController::viewDidLoad() {
    // The base class goes first, so its own set-up is finished before the bar is styled.
    UINavigationController::viewDidLoad();
    styleNavigationBar();
}

// The argument is ignored: true and false give the same light colours. It touches view(), so call
// it once the view may be loaded.
void ParentNavigationController::applyNavigationBarTheme(bool dark) {
    (void)dark;
    view()->setBackgroundColor(appBackgroundLight());
    navigationBar()->setTitleTextAttributes(lightTitleAttributes());
    navigationBar()->setTintColor(appTitleGrey());
}

void ParentNavigationController::styleNavigationBar() {
    applyNavigationBarTheme(false);
    auto bar = navigationBar();
    bar->setTranslucent(true);
    bar->setBarTintColor(appBackgroundLight());
    bar->setTitleTextAttributes(lightTitleAttributes());
    // An empty image removes the thin line under the bar. UIKit uses a custom shadow image only
    // together with a custom background image, so keep this line and the next as a pair.
    bar->setShadowImage(std::make_shared<UIImage>());
    bar->setBackgroundImage(std::make_shared<UIImage>(), UIBarMetrics::defaultMetrics);
    // UIKit needs both the indicator and its transition mask for a custom back arrow, so change
    // the two together.
    bar->setBackIndicatorImage(UIImage::named("nav_back_light"));
    bar->setBackIndicatorTransitionMaskImage(UIImage::named("nav_back_light"));
}
