#include "game/HomeVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "content/CategoryDataModel.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "game/HomeCollCell.h"
#include "game/PowerUserVCDelegate.h"
#include "game/RatingAlert.h"
#include "game/StartVC.h"
#include "hosted/Analytics.h"
#include "hosted/RemoteConfig.h"
#include "kit/WindowValues.h"
#include "services/AddressSettings.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UINib.h"
#include "uikit/UIWindow.h"

namespace {

// Counts how often the grid asks for a tile size.
class CountingHomeVC : public HomeVC {
public:
    VM_CLASS(CountingHomeVC, HomeVC)
    CGSize sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                         const IndexPath& indexPath) override {
        ++sizeQueries;
        return HomeVC::sizeForItemAt(collectionView, layout, indexPath);
    }
    int sizeQueries = 0;
};

VM_REGISTER_CLASS(CountingHomeVC, HomeVC) {}

bool wasLogged(const std::string& name) {
    const auto& events = Analytics::loggedEvents();
    return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.name == name; });
}

class HomeVCTest : public ::testing::Test {
protected:
    // Prepares a finished onboarding on the device; `before` may add settings and remote
    // values before the launch.
    void launchHome(const std::string& device = "",
                    const std::function<void(AppHarness&)>& before = nullptr) {
        app.reset();
        DriverOptions options;
        options.device = device;
        app = std::make_unique<AppHarness>(options);
        app->set(LocalSettingsKeys::isAllSetup, true);
        if (before) before(*app);
        app->launch();
        app->wait(1);
    }
    std::shared_ptr<HomeVC> home() const {
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(
            app->application()->keyWindow()->rootViewController());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<HomeVC>(navigation->viewControllers().front());
    }
    // Waits, on the real clock, for the launch's fetch to put the remote flag in force.
    static bool remoteFlagBecomes(const char* key, bool value) {
        return RunLoop::main().runUntil(
            [&] { return RemoteConfig::remoteConfig().configValue(key).boolValue() == value; }, 5);
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(HomeVCTest, TheBarCarriesTheTitleSettingsAndHelpUs) {
    launchHome();
    auto screen = home();
    ASSERT_TRUE(screen);
    auto bar = screen->navigationController()->navigationBar();
    EXPECT_EQ(screen->title(), "Velmoras");
    EXPECT_TRUE(bar->prefersLargeTitles());

    auto left = screen->navigationItem()->leftBarButtonItem();
    auto right = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->title, std::optional<std::string>("\U00100307"));
    EXPECT_EQ(right->title, std::optional<std::string>("HELP US"));
    for (const auto& item : {left, right}) {
        EXPECT_EQ(item->style, UIBarButtonItemStyle::done);
        EXPECT_EQ(item->target.lock(), screen);
    }
    EXPECT_EQ(left->action, "leftBarButtonClickedWithSender:");
    EXPECT_EQ(right->action, "rightBarButtonClickedWithSender:");
    EXPECT_EQ(screen->collThems->contentInset(), (UIEdgeInsets{0, 0, 200, 0}));
    EXPECT_TRUE(screen->viewBranding->isHidden());
}

TEST_F(HomeVCTest, TheGridShowsEveryCategoryInListOrderAndTheSameRecords) {
    launchHome();
    auto screen = home();
    ASSERT_TRUE(screen);
    const auto& list = appDelegate()->arrAllAffirmations;
    ASSERT_EQ(list.size(), 14u);
    ASSERT_EQ(screen->arrCategories.size(), list.size());
    auto& grid = *screen->collThems;
    EXPECT_EQ(grid.numberOfSections(), 1);
    EXPECT_EQ(grid.numberOfItems(0), 14);
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(*list[i]->categoryName);
        EXPECT_EQ(screen->arrCategories[i], list[i]);
        ASSERT_TRUE(app->find("item:" + std::to_string(i)));  // scrolls the tile into view
        auto cell = std::dynamic_pointer_cast<HomeCollCell>(
            grid.cellForItem(IndexPath(static_cast<int64_t>(i), 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->lblName->text(), *list[i]->categoryName);
        EXPECT_TRUE(cell->imgCategory->image());
    }
}

TEST_F(HomeVCTest, AnEmptyCategoryListGivesAnEmptyGrid) {
    launchHome();
    appDelegate()->arrAllAffirmations.clear();
    appDelegate()->setupRootViewController();
    app->wait(1);
    auto screen = home();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->arrCategories.empty());
    EXPECT_EQ(screen->collThems->numberOfItems(0), 0);
    EXPECT_TRUE(screen->collThems->visibleCells().empty());
}

TEST_F(HomeVCTest, ATileIsHalfTheGridLessTheGapByAFixedHeightPerIdiom) {
    struct Case {
        const char* device;
        CGFloat height;
    };
    for (const Case& c : {Case{"se", 216}, Case{"max", 216}, Case{"tablet", 350}}) {
        SCOPED_TRACE(c.device);
        launchHome(c.device);
        auto screen = home();
        ASSERT_TRUE(screen);
        auto& grid = *screen->collThems;
        // The rule itself, for the widths it is usually quoted with.
        auto probe = std::make_shared<UICollectionView>();
        for (CGFloat width : {375.0, 768.0}) {
            probe->setFrame({0, 0, width, 500});
            auto size =
                screen->sizeForItemAt(*probe, *grid.collectionViewLayout(), IndexPath(3, 0));
            EXPECT_EQ(size, (CGSize{(width - 10) * 0.5, c.height}));
        }
        // And as the grid lays every tile out: two to a row, all alike.
        const CGSize expected{(grid.frame().size.width - 10) * 0.5, c.height};
        for (int64_t i = 0; i < grid.numberOfItems(0); ++i) {
            EXPECT_EQ(grid.frameForItem(IndexPath(i, 0)).size, expected) << "tile " << i;
        }
        EXPECT_EQ(grid.frameForItem(IndexPath(0, 0)).minY(),
                  grid.frameForItem(IndexPath(1, 0)).minY());
    }
}

TEST_F(HomeVCTest, OnlyATraitChangeWithPreviousTraitsAsksForTheTileSizesAgain) {
    launchHome();
    auto screen = std::make_shared<CountingHomeVC>();
    screen->initWithNibName("HomeVC");
    appDelegate()->changeRootViewController(std::make_shared<UINavigationController>(screen));
    app->wait(1);
    ASSERT_GT(screen->sizeQueries, 0);

    auto settle = [&] {
        const int before = screen->sizeQueries;
        screen->view()->window()->layoutIfNeeded();
        return screen->sizeQueries - before;
    };
    screen->traitCollectionDidChange(nullptr);
    EXPECT_EQ(settle(), 0);
    screen->traitCollectionDidChange(screen->traitCollection());
    EXPECT_GE(settle(), 14);  // every tile

    const int before = screen->sizeQueries;
    app->appearance("dark");
    EXPECT_GE(screen->sizeQueries - before, 14);
}

TEST_F(HomeVCTest, ThePopupComesFirstOnlyWhileTheFlagIsOnAndNothingIsStored) {
    struct Case {
        const char* name;
        bool flag;
        std::optional<Any> stored;  // under "IsPowerUserShown"; none: absent
        bool popup;
    };
    const Case cases[] = {
        {"flag off, nothing stored", false, std::nullopt, false},
        {"flag off, shown before", false, Any(true), false},
        {"flag on, nothing stored", true, std::nullopt, true},
        {"flag on, shown before", true, Any(true), false},
        {"flag on, false stored", true, Any(false), false},
        {"flag on, a number stored", true, Any(0), false},
        {"flag on, a text stored", true, Any(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launchHome("", [&](AppHarness& h) {
            h.remote(FirebaseService::powerUserPopUpKey, Any(c.flag));
            if (c.stored) h.set(LocalSettingsKeys::IsPowerUserShown, *c.stored);
        });
        ASSERT_TRUE(remoteFlagBecomes(FirebaseService::powerUserPopUpKey, c.flag));
        auto screen = home();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->shouldShowPowerUserPopup(), c.popup);
    }
}

TEST_F(HomeVCTest, ThePopupOpensTheTappedCategoryOnlyOnceItHasGone) {
    launchHome("", [](AppHarness& h) { h.remote(FirebaseService::powerUserPopUpKey, Any(true)); });
    ASSERT_TRUE(remoteFlagBecomes(FirebaseService::powerUserPopUpKey, true));
    auto screen = home();
    ASSERT_TRUE(screen);

    app->tap("item:4");
    app->wait(1);
    auto popup = app->topScreen();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isKindOf("PowerUserVC"));
    EXPECT_FALSE(popup->navigationController());
    auto* parameters = dynamic_cast<PowerUserVCParameters*>(popup.get());
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->clickedIndex, 4);
    EXPECT_EQ(parameters->delegate.get(), static_cast<PowerUserVCDelegate*>(screen.get()));

    popup->dismiss(true);
    app->wait(1);
    auto setup = std::dynamic_pointer_cast<StartVC>(app->topScreen());
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->categoryObj, appDelegate()->arrAllAffirmations.at(4));
}

TEST_F(HomeVCTest, ATapHandsTheVeryCategoryOfTheTileToTheSetUpScreen) {
    launchHome();
    auto screen = home();
    ASSERT_TRUE(screen);
    for (int item : {0, 5, 13}) {
        SCOPED_TRACE(item);
        app->tap("item:" + std::to_string(item));
        app->wait(1);
        auto setup = std::dynamic_pointer_cast<StartVC>(app->topScreen());
        ASSERT_TRUE(setup);
        EXPECT_EQ(setup->categoryObj, screen->arrCategories.at(static_cast<size_t>(item)));
        EXPECT_EQ(setup->lblTitle->text(),
                  *screen->arrCategories[static_cast<size_t>(item)]->categoryName);
        // In a navigation controller of its own, presented by the home screen.
        ASSERT_TRUE(setup->navigationController());
        EXPECT_EQ(setup->navigationController()->viewControllers().front(), setup);
        EXPECT_EQ(screen->navigationController()->presentedViewController(),
                  setup->navigationController());
        app->tap(
            "\x01"
            "Close");
        app->wait(1);
    }
    // An index outside the grid opens nothing.
    screen->openCategory(14);
    screen->openCategory(-1);
    app->wait(1);
    EXPECT_EQ(app->topScreen(), screen);
}

TEST_F(HomeVCTest, HelpUsLogsItsEventBeforeTheRatingAlertWhicheverButtonFollows) {
    struct Case {
        const char* button;
        bool opensReview;
    };
    for (const Case& c : {Case{RatingAlert::noTitle, false}, Case{RatingAlert::yesTitle, true}}) {
        SCOPED_TRACE(c.button);
        launchHome();
        bool loggedFirst = false;
        UIViewController::setLifecycleObserver([&](const UIViewController& vc, const char* what) {
            if (vc.isKindOf("UIAlertController") && std::string(what) == "viewDidLoad")
                loggedFirst = wasLogged(AnalyticsEvents::helpUsClicked);
        });
        app->tap(
            "\x01"
            "HELP US");
        UIViewController::setLifecycleObserver(nullptr);
        app->wait(1);
        EXPECT_TRUE(loggedFirst);

        auto alert = std::dynamic_pointer_cast<UIAlertController>(app->topScreen());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Share the love! \U0001F423");
        EXPECT_EQ(alert->message(),
                  std::optional<std::string>(
                      "Rate Velmoras \u2B50\u2B50\u2B50\u2B50\u2B50 \nto get us to #1"));
        EXPECT_EQ(alert->buttonTitles(),
                  (std::vector<std::string>{"no \U0001F61E", "Yes \U0001F389"}));

        app->tap(c.button);
        app->wait(1);
        EXPECT_EQ(app->topScreen(), home());
        std::vector<std::string> opened;
        for (const auto& o : app->application()->openedURLs()) opened.push_back(o.url);
        EXPECT_EQ(opened, c.opensReview ? std::vector<std::string>{writeReviewLinkLowerId()}
                                        : std::vector<std::string>{});
        const auto& events = Analytics::loggedEvents();
        EXPECT_EQ(
            std::count_if(events.begin(), events.end(),
                          [](const auto& e) { return e.name == AnalyticsEvents::helpUsClicked; }),
            1);
    }
}

TEST_F(HomeVCTest, ATileWithoutItsPictureShowsTheNameAndPrintsIt) {
    launchHome();
    auto shipped = appDelegate()->arrAllAffirmations.at(2);
    auto missing = std::make_shared<CategoryDataModel>(
        "MYSTERY (Locked)", std::vector<std::string>{"x"}, "MYSTERY", "");
    struct Case {
        std::shared_ptr<CategoryDataModel> category;
        std::string name;
        bool picture;
    };
    for (const Case& c :
         {Case{shipped, "FOOD", true}, Case{missing, "MYSTERY", false}, Case{nullptr, "", false}}) {
        SCOPED_TRACE(c.name);
        Console::clear();
        auto cell =
            std::dynamic_pointer_cast<HomeCollCell>(UINib("HomeCollCell").instantiateView());
        ASSERT_TRUE(cell);
        cell->configure(c.category);
        EXPECT_EQ(cell->lblName->text(), c.name);
        EXPECT_EQ(cell->imgCategory->image() != nullptr, c.picture);
        const auto& lines = Console::lines();
        EXPECT_EQ(lines.size(), c.picture ? 0u : 1u);
        if (!c.picture && !lines.empty()) {
            EXPECT_EQ(lines.back().line, c.name);
        }
    }
}

}  // namespace
