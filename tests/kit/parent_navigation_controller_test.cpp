/*
 * Checks where a navigation controller gets its status-bar answers and how its bar looks once its
 * view has loaded. The status-bar tests go through the top screen, so one of them puts the
 * controller in a visible window and lets the run loop settle before posting a theme notification.
 * The styling tests ask for view() before they read the bar's colours and images, since loading is
 * what applies them. The last test builds the controller from a storyboard and then feeds faulty
 * interface text to the parser, expecting an error that names the file and the place.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "kit/AppColors.h"
#include "kit/ParentNavigationController.h"
#include "kit/ParentViewController.h"
#include "support/Printers.h"
#include "uikit/InterfaceFile.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIWindow.h"

namespace {

// Adds nothing to the plain bar. It exists so that a test can ask for a bar class by name and
// recognise the result; the registration below makes the name findable.
class TallNavigationBar : public UINavigationBar {
public:
    VM_CLASS(TallNavigationBar, UINavigationBar)
};
VM_REGISTER_CLASS(TallNavigationBar, UINavigationBar) {}

TEST(ParentNavigationControllerTest, AnEmptyStackAnswersTheDefaults) {
    // There is no root screen here, so nothing can be asked and the fallback values must come
    // back.
    auto navigation = std::make_shared<ParentNavigationController>();
    EXPECT_FALSE(navigation->prefersStatusBarHidden());
    EXPECT_EQ(navigation->preferredStatusBarStyle(), UIStatusBarStyle::defaultStyle);
}

TEST(ParentNavigationControllerTest, TheTopScreenAnswersTheStatusBar) {
    RunLoop::main().reset();
    auto screen = std::make_shared<ParentViewController>();
    auto navigation = std::make_shared<ParentNavigationController>(screen);
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 390, 844});
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // The screen must have appeared before the post below, because appearing is what makes it
    // dark-content and starts it listening for the theme.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(navigation->preferredStatusBarStyle(), UIStatusBarStyle::darkContent);
    EXPECT_FALSE(navigation->prefersStatusBarHidden());

    NotificationCenter::defaultCenter().post("handleAppTheme", nullptr,
                                             AnyMap{{"is_dark_mode", true}});
    // No run loop turn lies between the post and this check, so the observers have to run inside
    // post() itself.
    EXPECT_EQ(navigation->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    EXPECT_EQ(window->statusBarStyle(), UIStatusBarStyle::lightContent);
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
    // A missing key makes at() throw, while a value of another type is caught by the assertion
    // before it is dereferenced.
    auto font = title.at(NSAttributedString::Key::font).as<UIFont>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 20);
    // The name is compared with that of a freshly made system font, so the test does not depend on
    // what the system font is called.
    EXPECT_EQ(font->fontName(), UIFont::systemFont(20)->fontName());
    EXPECT_TRUE(
        title.at(NSAttributedString::Key::foregroundColor).as<UIColor>()->isEqual(*appTitleGrey()));
    // Empty images, not none: no shadow line and no painted background.
    ASSERT_TRUE(bar->shadowImage());
    EXPECT_EQ(bar->shadowImage()->size().width, 0);
    ASSERT_TRUE(bar->backgroundImage(UIBarMetrics::defaultMetrics));
    EXPECT_EQ(bar->backgroundImage(UIBarMetrics::defaultMetrics)->size().width, 0);
    ASSERT_TRUE(bar->backIndicatorImage());
    // Unlike the two empty images above, the back arrow has to have a real height, or no arrow
    // would be visible.
    EXPECT_GT(bar->backIndicatorImage()->size().height, 0);
    EXPECT_TRUE(bar->backIndicatorTransitionMaskImage());
}

TEST(ParentNavigationControllerTest, EveryInitialiserGivesTheStyledController) {
    // A string alone is taken as the nib name, whereas the tests above pass a screen to the same
    // one-argument form and get it as the root.
    auto fromNib = std::make_shared<ParentNavigationController>(std::optional<std::string>("Nav"));
    EXPECT_EQ(fromNib->nibName(), std::optional<std::string>("Nav"));
    auto withBar = std::make_shared<ParentNavigationController>(
        std::optional<std::string>("TallNavigationBar"), std::optional<std::string>("UIToolbar"));
    EXPECT_TRUE(withBar->navigationBar()->isKindOf("TallNavigationBar"));
    EXPECT_EQ(withBar->toolbarClass(), std::optional<std::string>("UIToolbar"));
    // A name that is no bar class gives the plain bar.
    auto plain = std::make_shared<ParentNavigationController>(std::optional<std::string>("UIView"),
                                                              std::nullopt);
    // The exact class name is compared because isKindOf would also accept a subclass of the plain
    // bar.
    EXPECT_EQ(plain->navigationBar()->className(), "UINavigationBar");
    for (const auto& navigation : {fromNib, withBar, plain}) {
        // Loading comes first, as in the test above; each way of construction must end in the same
        // styling.
        navigation->view();
        EXPECT_TRUE(navigation->navigationBar()->barTintColor()->isEqual(*appBackgroundLight()));
    }
}

TEST(ParentNavigationControllerTest, AStoryboardSceneMakesItWithItsRootScreen) {
    auto navigation = std::dynamic_pointer_cast<ParentNavigationController>(
        UIStoryboard("ExploreApps").instantiateInitialViewController());
    ASSERT_TRUE(navigation);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->viewControllers()[0]->className(), "ExploreAppsVC");
    navigation->view();
    EXPECT_TRUE(navigation->navigationBar()->isTranslucent());

    // Each pair holds a faulty document and a fragment its error must contain. The first four use
    // scenes; the last is a single-view file, where the root-screen key is not known at all.
    const std::pair<const char*, const char*> faults[] = {
        {R"({"scenes": {"A": {"owner": "ParentViewController", "rootViewController": "B"},
                        "B": {"owner": "ParentViewController", "view": {"class": "UIView"}}}})",
         "only a navigation controller's scene has a root screen"},
        {R"({"scenes": {"A": {"owner": "ParentNavigationController", "rootViewController": "C"}}})",
         "no scene 'C'"},
        {R"({"scenes": {"A": {"owner": "ParentNavigationController", "rootViewController": "A"}}})",
         "is itself a navigation controller's"},
        {R"({"scenes": {"A": {"owner": "ParentNavigationController", "rootViewController": "B",
                              "view": {"class": "UIView"}},
                        "B": {"owner": "ParentViewController", "view": {"class": "UIView"}}}})",
         "takes its view from it"},
        {R"({"owner": "ParentNavigationController", "rootViewController": "B",
             "view": {"class": "UIView"}})",
         "unknown key 'rootViewController'"},
    };
    for (const auto& [text, message] : faults) {
        SCOPED_TRACE(message);
        try {
            InterfaceFile::parse(text, "Nav.json");
            // Reached only if parse() returned normally. It records the failure without leaving
            // the loop, so the remaining documents are still tried.
            ADD_FAILURE() << "no error";
        } catch (const InterfaceFileError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            // rfind with start position 0 can match only at the beginning, so this demands that
            // the message opens with the file name and a path starting with a slash.
            EXPECT_EQ(std::string(e.what()).rfind("Nav.json: /", 0), 0u) << e.what();
        }
    }
}

}  // namespace
