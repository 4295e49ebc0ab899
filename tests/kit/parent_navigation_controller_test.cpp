#include <gtest/gtest.h>

#include <memory>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "kit/AppColors.h"
#include "kit/ParentNavigationController.h"
#include "kit/ParentViewController.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UIWindow.h"

namespace {

TEST(ParentNavigationControllerTest, AnEmptyStackAnswersTheDefaults) {
    auto navigation = std::make_shared<ParentNavigationController>();
    EXPECT_FALSE(navigation->prefersStatusBarHidden());
    EXPECT_EQ(static_cast<int>(navigation->preferredStatusBarStyle()), 0);
}

TEST(ParentNavigationControllerTest, TheTopScreenAnswersTheStatusBar) {
    RunLoop::main().reset();
    auto screen = std::make_shared<ParentViewController>();
    auto navigation = std::make_shared<ParentNavigationController>(screen);
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 390, 844});
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(static_cast<int>(navigation->preferredStatusBarStyle()), 3);
    EXPECT_FALSE(navigation->prefersStatusBarHidden());

    NotificationCenter::defaultCenter().post("handleAppTheme", nullptr,
                                             AnyMap{{"is_dark_mode", true}});
    EXPECT_EQ(static_cast<int>(navigation->preferredStatusBarStyle()), 1);
    EXPECT_EQ(static_cast<int>(window->statusBarStyle()), 1);
    window->setRootViewController(nullptr);
}

TEST(ParentNavigationControllerTest, LoadingGivesTheBarTheLightStyling) {
    auto navigation =
        std::make_shared<ParentNavigationController>(std::make_shared<ParentViewController>());
    navigation->view();  // loads
    auto bar = navigation->navigationBar();

    EXPECT_TRUE(navigation->view()->backgroundColor()->isEqual(*appBackgroundLight()));
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_TRUE(bar->barTintColor()->isEqual(*appBackgroundLight()));
    EXPECT_TRUE(bar->tintColor()->isEqual(*appTitleGrey()));
    const auto& title = bar->titleTextAttributes();
    auto font = title.at(NSAttributedString::Key::font).as<UIFont>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 20);
    EXPECT_EQ(font->fontName(), UIFont::systemFont(20)->fontName());
    EXPECT_TRUE(
        title.at(NSAttributedString::Key::foregroundColor).as<UIColor>()->isEqual(*appTitleGrey()));
    // Empty images, not none: no shadow line and no painted background.
    ASSERT_TRUE(bar->shadowImage());
    EXPECT_EQ(bar->shadowImage()->size().width, 0);
    ASSERT_TRUE(bar->backgroundImage(UIBarMetrics::defaultMetrics));
    EXPECT_EQ(bar->backgroundImage(UIBarMetrics::defaultMetrics)->size().width, 0);
    ASSERT_TRUE(bar->backIndicatorImage());
    EXPECT_GT(bar->backIndicatorImage()->size().height, 0);
    EXPECT_TRUE(bar->backIndicatorTransitionMaskImage());
}

}  // namespace
