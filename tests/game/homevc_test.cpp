/*
 * Launches the app inside a harness and checks the home screen's bar, category grid, tile taps,
 * popup choice, rating alert and branding banner through the live view tree. Settings and remote
 * values are seeded in a callback that runs before launch, and the home screen is then dug out of
 * the key window's navigation controller. Remote flags arrive asynchronously, so a test that
 * depends on one first waits for it to take the expected value. The banner tests also rebuild the
 * root after that wait, so the screen they examine loads with the flag already in force. Cases in
 * a loop mostly relaunch for each row, so nothing carries over from the row before.
 */
#include "game/HomeVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "content/CategoryDataModel.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/FileSystem.h"
#include "foundation/RunLoop.h"
#include "game/HomeCollCell.h"
#include "game/PowerUserVCDelegate.h"
#include "game/RatingAlert.h"
#include "game/StartVC.h"
#include "hosted/Analytics.h"
#include "hosted/HostedServices.h"
#include "hosted/ImageLoader.h"
#include "hosted/RemoteConfig.h"
#include "hosted/TestHttpServer.h"
#include "kit/WindowValues.h"
#include "services/AddressSettings.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "support/Printers.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UINib.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

// Counts how often the grid asks for a tile size.
class CountingHomeVC : public HomeVC {
public:
    VM_CLASS(CountingHomeVC, HomeVC)
    CGSize sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                         const IndexPath& indexPath) override {
        // Counts first and then delegates, so the layout gets the real sizes and behaves as it
        // would with the plain screen.
        ++sizeQueries;
        return HomeVC::sizeForItemAt(collectionView, layout, indexPath);
    }
    // Running total that is not reset; the test takes differences around the step it is interested
    // in.
    int sizeQueries = 0;
};

VM_REGISTER_CLASS(CountingHomeVC, HomeVC) {}

// Looks at the whole log as it stands at the moment of the call, whatever the order or number of
// entries. That makes it fit for use inside a lifecycle callback, where the moment is the point.
bool wasLogged(const std::string& name) {
    const auto& events = Analytics::loggedEvents();
    return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.name == name; });
}

// The helpers dereference the harness without a check, so launchHome has to run before home() or
// anything else that touches the app.
class HomeVCTest : public ::testing::Test {
protected:
    // Prepares a finished onboarding on the device; `before` may add settings and remote
    // values before the launch.
    void launchHome(const std::string& device = "",
                    const std::function<void(AppHarness&)>& before = nullptr) {
        // The old harness goes first. With the assignment alone, the new app would be launched
        // completely before the old one's destructor ran, and that teardown would then happen on
        // top of the new launch.
        app.reset();
        app = launchedAtHomeOn(device, before);
    }
    // Takes the bottom of the navigation stack rather than the top, and looks it up afresh on each
    // call, so after the root is rebuilt it yields the new screen. Null means that the root is no
    // navigation controller, that its stack is empty, or that its first screen is of another type.
    std::shared_ptr<HomeVC> home() const {
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(
            app->application()->keyWindow()->rootViewController());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<HomeVC>(navigation->viewControllers().front());
    }
    // Waits, on the real clock, for the launch's fetch to put the remote flag in force.
    static bool remoteFlagBecomes(const char* key, bool value) {
        // Compares the value alone and does not ask whether a fetch has landed: waiting for false
        // ends as soon as the key reads false. The 5 bounds the wait, and callers assert the
        // result so that a late flag stops the test there.
        return RunLoop::main().runUntil(
            [&] { return RemoteConfig::remoteConfig().configValue(key).boolValue() == value; }, 5);
    }

    // Null until the first launchHome, and replaced by each later one.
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
        // The item holds its target weakly, so lock() has to yield the living home screen; an
        // expired target would come back null and fail here.
        EXPECT_EQ(item->target.lock(), screen);
    }
    EXPECT_EQ(left->action, "leftBarButtonClickedWithSender:");
    EXPECT_EQ(right->action, "rightBarButtonClickedWithSender:");
    // The third field is the bottom edge: the last row can be scrolled 200 points clear of the
    // grid's lower end.
    EXPECT_EQ(screen->collThems->contentInset(), (UIEdgeInsets{0, 0, 200, 0}));
    EXPECT_TRUE(screen->viewBranding->isHidden());
}

TEST_F(HomeVCTest, TheGridShowsEveryCategoryInListOrderAndTheSameRecords) {
    launchHome();
    auto screen = home();
    ASSERT_TRUE(screen);
    const auto& list = appDelegate()->arrAllAffirmations;
    // Stops the test before the loop, whose indexes rely on both lists having the same length.
    ASSERT_EQ(list.size(), 14u);
    ASSERT_EQ(screen->arrCategories.size(), list.size());
    auto& grid = *screen->collThems;
    EXPECT_EQ(grid.numberOfSections(), 1);
    EXPECT_EQ(grid.numberOfItems(0), 14);
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(*list[i]->categoryName);
        // Compares shared pointers, so an equal copy of the record would fail: the screen must
        // hold the delegate's own objects.
        EXPECT_EQ(screen->arrCategories[i], list[i]);
        ASSERT_TRUE(app->find("item:" + std::to_string(i)));  // scrolls the tile into view
        // A collection view hands out cells only for tiles that are on screen, so this lookup has
        // to follow the find above.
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
    // A new home screen is built so that it takes up the emptied list while loading; home() is
    // called only after that.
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
    // The height goes with the idiom and not with the size of the screen: the small and the large
    // phone both expect 216, the tablet 350.
    for (const Case& c : {Case{"se", 216}, Case{"max", 216}, Case{"tablet", 350}}) {
        SCOPED_TRACE(c.device);
        launchHome(c.device);
        auto screen = home();
        ASSERT_TRUE(screen);
        auto& grid = *screen->collThems;
        // The rule itself, for the widths it is usually quoted with.
        auto probe = std::make_shared<UICollectionView>();
        // The probe sits on no screen, so a right answer shows that the rule reads the width of
        // the view it is handed and not of the screen's own grid. The height of 500 plays no part
        // in the result.
        for (CGFloat width : {375.0, 768.0}) {
            probe->setFrame({0, 0, width, 500});
            auto size =
                screen->sizeForItemAt(*probe, *grid.collectionViewLayout(), IndexPath(3, 0));
            // At a width of 375 this is (375 - 10) * 0.5 = 182.5, and at 768 it is 379. The gap of
            // 10 is taken off once, because two tiles in a row have one gap between them.
            EXPECT_EQ(size, (CGSize{(width - 10) * 0.5, c.height}));
        }
        // And as the grid lays every tile out: two to a row, all alike.
        const CGSize expected{(grid.frame().size.width - 10) * 0.5, c.height};
        for (int64_t i = 0; i < grid.numberOfItems(0); ++i) {
            EXPECT_EQ(grid.frameForItem(IndexPath(i, 0)).size, expected) << "tile " << i;
        }
        // Equal sizes alone would not prove two columns; equal top edges put tiles 0 and 1 in the
        // same row.
        EXPECT_EQ(grid.frameForItem(IndexPath(0, 0)).minY(),
                  grid.frameForItem(IndexPath(1, 0)).minY());
    }
}

TEST_F(HomeVCTest, OnlyATraitChangeWithPreviousTraitsAsksForTheTileSizesAgain) {
    launchHome();
    auto screen = std::make_shared<CountingHomeVC>();
    screen->initWithNibName("HomeVC");
    // The counting screen becomes the root in a window, since the grid asks for sizes only when it
    // is really laid out.
    appDelegate()->changeRootViewController(std::make_shared<UINavigationController>(screen));
    app->wait(1);
    // Shows that the grid's questions reach the override at all. Without it, the zero expected
    // further down could pass for the wrong reason.
    ASSERT_GT(screen->sizeQueries, 0);

    // Forces any pending layout now and returns how many size queries it caused. A layout that was
    // not invalidated has nothing to ask, which gives 0.
    auto settle = [&] {
        const int before = screen->sizeQueries;
        screen->view()->window()->layoutIfNeeded();
        return screen->sizeQueries - before;
    };
    // Null stands for a call without previous traits, which must leave the layout valid.
    screen->traitCollectionDidChange(nullptr);
    EXPECT_EQ(settle(), 0);
    screen->traitCollectionDidChange(screen->traitCollection());
    // A lower bound, because the layout is free to ask for a tile more than once in a pass.
    EXPECT_GE(settle(), 14);  // every tile

    const int before = screen->sizeQueries;
    // The same rule by way of a real appearance switch. There is no settle() here, so the new
    // sizes must have been asked for by the time this call returns.
    app->appearance("dark");
    EXPECT_GE(screen->sizeQueries - before, 14);
}

// The popup needs both the flag on and the key absent. It is the presence of a stored value that
// counts and not its content: a stored false or 0 suppresses the popup just as true does.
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
            // Written only when the row has a value, since storing a placeholder would already
            // count as shown.
            if (c.stored) h.set(LocalSettingsKeys::IsPowerUserShown, *c.stored);
        });
        // The answer depends on the flag, so the screen is questioned only once the seeded value
        // is in force.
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
    // The popup is presented bare, unlike the set-up screen, which comes in a navigation
    // controller of its own.
    EXPECT_FALSE(popup->navigationController());
    // A cross-cast from the view controller to its parameter interface, so the test needs no
    // knowledge of the concrete popup class. It yields null if the screen does not implement the
    // interface.
    auto* parameters = dynamic_cast<PowerUserVCParameters*>(popup.get());
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->clickedIndex, 4);
    // The cast turns the home screen into the delegate type, so both sides point to the same base
    // subobject. Addresses of different bases of one object may differ.
    EXPECT_EQ(parameters->delegate.get(), static_cast<PowerUserVCDelegate*>(screen.get()));

    // The popup is dismissed without any choice being made in it. The index it was given, 4, must
    // still lead to record 4 on the set-up screen once the dismissal is over.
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
    // The first, one inner and the last of the 14 tiles, to catch an index that is off at either
    // end.
    for (int item : {0, 5, 13}) {
        SCOPED_TRACE(item);
        app->tap("item:" + std::to_string(item));
        app->wait(1);
        auto setup = std::dynamic_pointer_cast<StartVC>(app->topScreen());
        ASSERT_TRUE(setup);
        // Pointer equality again: the set-up screen works on the record that the grid shows, not
        // on a copy.
        EXPECT_EQ(setup->categoryObj, screen->arrCategories.at(static_cast<size_t>(item)));
        EXPECT_EQ(setup->lblTitle->text(),
                  *screen->arrCategories[static_cast<size_t>(item)]->categoryName);
        // In a navigation controller of its own, presented by the home screen.
        ASSERT_TRUE(setup->navigationController());
        EXPECT_EQ(setup->navigationController()->viewControllers().front(), setup);
        EXPECT_EQ(screen->navigationController()->presentedViewController(),
                  setup->navigationController());
        // The literal is split because a hex escape takes in as many hex digits as follow, and C
        // is one: written together, the first character would be \x1C. Closing also brings the
        // home screen back, so the next round finds its tiles.
        app->tap(
            "\x01"
            "Close");
        app->wait(1);
    }
    // An index outside the grid opens nothing.
    screen->openCategory(14);
    // Valid indexes run from 0 to 13, so 14 is one past the end and -1 lies before the start; both
    // must be ignored without a crash or a new screen.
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
        // The log is sampled at the moment the alert loads its view. A look at the log after the
        // tap would find the event in either order and prove nothing about which came first.
        UIViewController::setLifecycleObserver([&](const UIViewController& vc, const char* what) {
            if (vc.isKindOf("UIAlertController") && std::string(what) == "viewDidLoad")
                loggedFirst = wasLogged(AnalyticsEvents::helpUsClicked);
        });
        app->tap(
            "\x01"
            "HELP US");
        // The observer captures a local of this loop round by reference, so it has to be removed
        // before that local goes out of scope.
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
        // Compares the whole list: the refusing button opens nothing at all, and the agreeing one
        // opens the review link exactly once.
        EXPECT_EQ(opened, c.opensReview ? std::vector<std::string>{writeReviewLinkLowerId()}
                                        : std::vector<std::string>{});
        const auto& events = Analytics::loggedEvents();
        // Neither button may log the event a second time. The second round expects 1 as well, so
        // the count relies on each launch starting with an empty log.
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
    // A null category is a valid input: it gives an empty label, no picture and still one printed
    // line.
    for (const Case& c :
         {Case{shipped, "FOOD", true}, Case{missing, "MYSTERY", false}, Case{nullptr, "", false}}) {
        SCOPED_TRACE(c.name);
        // Emptied in each round, so the line count below covers this one cell.
        Console::clear();
        // The cell comes straight from its nib, with no grid around it, so configure() is the only
        // thing that fills it.
        auto cell =
            std::dynamic_pointer_cast<HomeCollCell>(UINib("HomeCollCell").instantiateView());
        ASSERT_TRUE(cell);
        cell->configure(c.category);
        EXPECT_EQ(cell->lblName->text(), c.name);
        EXPECT_EQ(cell->imgCategory->image() != nullptr, c.picture);
        const auto& lines = Console::lines();
        EXPECT_EQ(lines.size(), c.picture ? 0u : 1u);
        // A failed EXPECT lets the test run on, so back() needs this guard against an empty list.
        if (!c.picture && !lines.empty()) {
            EXPECT_EQ(lines.back().line, c.name);
        }
    }
}

// ---- the branding banner
// -------------------------------------------------------------------------

class BrandingBannerTest : public HomeVCTest {
protected:
    static constexpr const char* picture = "bundle:hosted/offline/branding-banner.png";

    // An absent argument leaves its key out of the map altogether, which is a different case from
    // a key with an empty text.
    static AnyMap document(std::optional<std::string> appUrl, std::optional<std::string> imageUrl) {
        AnyMap fields;
        if (appUrl) fields[HomeVC::brandingAppUrlKey] = Any(*appUrl);
        if (imageUrl) fields[HomeVC::brandingImageUrlKey] = Any(*imageUrl);
        return fields;
    }

    // Home with the flag and the documents served; the launch's remote fetch is let in first and
    // the root rebuilt, so the home screen under test reads the flag with the fetched value in
    // force, as it does on a device once the fetch has landed.
    void launchWithBanner(bool flag, const AnyList& documents, const std::string& device = "") {
        launchHome(device, [&](AppHarness& h) {
            h.remote(FirebaseService::showBrandingImageKey, Any(flag));
            h.branding(documents);
        });
        ASSERT_TRUE(remoteFlagBecomes(FirebaseService::showBrandingImageKey, flag));
        rebuildHome();
    }
    void rebuildHome() {
        // Cleared before the rebuild, so the console lines examined later stem from the new
        // screen's load and not from the launch. Screens fetched before this call belong to the
        // old root; call home() again afterwards.
        Console::clear();
        appDelegate()->setupRootViewController();
        app->wait(1);
        settleLoads();
    }
    // The picture comes from the loader's workers, in real time.
    static void settleLoads() {
        // Waits for the loader to have nothing pending, for 5 at the longest. The second call then
        // runs what is still queued on the main loop, which a pending count of zero says nothing
        // about.
        RunLoop::main().runUntil([] { return ImageLoader::shared().pendingLoads() == 0; }, 5);
        RunLoop::main().runUntilIdle();
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& o : app->application()->openedURLs()) out.push_back(o.url);
        return out;
    }
    static long countOf(const char* event) {
        const auto& events = Analytics::loggedEvents();
        return std::count_if(events.begin(), events.end(),
                             [&](const auto& e) { return e.name == event; });
    }
};

TEST_F(BrandingBannerTest, TheFlagAloneDecidesWhetherTheBannerShowsPictureOrNot) {
    struct Case {
        const char* name;
        bool flag;
        std::optional<std::string> imageUrl;
        bool picture, shown;
    };
    // In each row the shown column equals the flag, whatever becomes of the picture. A broken link
    // or a missing field costs the image but not the banner.
    const Case cases[] = {
        {"flag off, picture loaded", false, std::string(picture), true, false},
        {"flag on, picture loaded", true, std::string(picture), true, true},
        {"flag on, the picture missing", true, std::string("bundle:hosted/offline/none.png"), false,
         true},
        {"flag on, a link that is no URL", true, std::string("not a link"), false, true},
        {"flag on, no picture field", true, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launchWithBanner(c.flag, {Any(document("https://example.com/more", c.imageUrl))});
        auto screen = home();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->imgBrandImage->image() != nullptr, c.picture);
        EXPECT_EQ(!screen->viewBranding->isHidden(), c.shown);
        // The offline folder hands bundle links out as file addresses.
        EXPECT_EQ(screen->imgUrl.empty(), !c.imageUrl);
        // A failed picture says so once on the console, and nothing else is reported.
        long pictureLines = 0;
        // Each comparison adds 0 or 1, so the sum is the number of lines that mention a picture.
        for (const auto& l : Console::lines())
            pictureLines += l.line.find("picture") != std::string::npos;
        // A document without the picture field counts as a failed picture too: the last row also
        // expects one line.
        EXPECT_EQ(pictureLines, c.picture ? 0 : 1);
        EXPECT_FALSE(app->topScreen()->presentedViewController());
    }
}

TEST_F(BrandingBannerTest, NoDocumentOrAFailedReadLeavesTheBannerAsTheFileHasIt) {
    for (bool failedRead : {false, true}) {
        SCOPED_TRACE(failedRead ? "failed read" : "no documents");
        launchHome("", [&](AppHarness& h) {
            h.remote(FirebaseService::showBrandingImageKey, Any(true));
            // The two rounds differ here: one serves an explicitly empty list, the other keeps the
            // default documents and makes reading them fail further down.
            if (!failedRead) h.branding({});
        });
        ASSERT_TRUE(remoteFlagBecomes(FirebaseService::showBrandingImageKey, true));
        // The database address is broken only after the flag is in force, so the fetched flag
        // survives and nothing but the document read of the rebuilt screen fails.
        if (failedRead) {
            HostedConfiguration broken = HostedServices::configuration();
            broken.databaseAddress = "file:///nonexistent/velmoras-database";
            HostedServices::configure(broken);
        }
        rebuildHome();
        auto screen = home();
        ASSERT_TRUE(screen);
        // Hidden although the flag is on: without a document that was read, the flag is not
        // applied to the banner.
        EXPECT_TRUE(screen->viewBranding->isHidden());
        EXPECT_FALSE(screen->imgBrandImage->image());
        EXPECT_EQ(screen->appUrl, "");
    }
}

TEST_F(BrandingBannerTest, OnlyTheFirstDocumentCountsAndItsLinkOpensOnATap) {
    // The first document has a link but no picture, the second has both. A screen that merged them
    // or fell back on the second would show an image, which the check below rules out.
    launchWithBanner(true, {Any(document("https://example.com/first", std::nullopt)),
                            Any(document("https://example.com/second", std::string(picture)))});
    auto screen = home();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->appUrl, "https://example.com/first");
    EXPECT_FALSE(screen->imgBrandImage->image());
    ASSERT_FALSE(screen->viewBranding->isHidden());

    app->tap("btnGoToAppStore");
    EXPECT_EQ(countOf(AnalyticsEvents::clickedPopup), 1);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/first"});
    EXPECT_FALSE(screen->viewBranding->isHidden());  // the banner stays
}

TEST_F(BrandingBannerTest, ABannerWithoutAUsableLinkLogsTheTapAndOpensNothing) {
    struct Case {
        const char* name;
        Any appUrl;  // none: the field is missing
    };
    // In each row the tap is logged once even though no address is opened, so the logging must not
    // hang on the link being usable.
    const Case cases[] = {
        {"no app_url", Any()},
        {"an empty one", Any(std::string())},
        {"one with blanks", Any(std::string("https://example.com/a b"))},
        {"a number", Any(12)},  // read as the text "12", which no opener takes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnyMap fields = document(std::nullopt, std::string(picture));
        // Set directly on the map because document() takes only texts, while the last row needs a
        // number. The first row skips this and so has no such field.
        if (!c.appUrl.isNone()) fields[HomeVC::brandingAppUrlKey] = c.appUrl;
        launchWithBanner(true, {Any(fields)});
        app->tap("btnGoToAppStore");
        EXPECT_EQ(countOf(AnalyticsEvents::clickedPopup), 1);
        EXPECT_TRUE(opened().empty());
    }
}

TEST_F(BrandingBannerTest, ClosingHidesTheBannerUntilANewHomeScreen) {
    launchWithBanner(true, {Any(document("https://example.com/more", std::string(picture)))});
    // A banner that never showed would make every later check for hidden pass, so the test stops
    // here if it is not up.
    ASSERT_FALSE(home()->viewBranding->isHidden());
    app->tap("btnCloseBanner");
    EXPECT_EQ(countOf(AnalyticsEvents::exitedPopup), 1);
    EXPECT_TRUE(home()->viewBranding->isHidden());
    // With the banner hidden, its link button can no longer be found either, so no tap can reach
    // it.
    EXPECT_FALSE(app->find("btnGoToAppStore"));
    // A visit to the set-up screen and back changes nothing.
    app->tap("item:0");
    app->wait(1);
    app->tap(
        "\x01"
        "Close");
    app->wait(1);
    EXPECT_TRUE(home()->viewBranding->isHidden());

    // Closing is remembered by the screen and not on the device: a new home screen, with the same
    // flag and document, shows the banner again.
    rebuildHome();
    EXPECT_FALSE(home()->viewBranding->isHidden());
    EXPECT_TRUE(home()->imgBrandImage->image());
    EXPECT_TRUE(opened().empty());
}

TEST_F(BrandingBannerTest, AFlagThatLandsAfterTheLoadWaitsForTheNextHomeScreen) {
    launchWithBanner(false, {Any(document("https://example.com/more", std::string(picture)))});
    // Holding the first screen keeps it alive, so the later comparison with the new one cannot be
    // fooled by a reused address.
    auto first = home();
    ASSERT_TRUE(first->viewBranding->isHidden());

    // Changes the value being served and fetches by hand, which puts the flag in force while the
    // first screen is already up.
    HostedServices::setOfflineRemoteValue(FirebaseService::showBrandingImageKey, Any(true));
    FirebaseService::shared().fetchRemoteConfig();
    ASSERT_TRUE(remoteFlagBecomes(FirebaseService::showBrandingImageKey, true));
    // Gives the old screen time to react, so that finding it still hidden means something.
    app->wait(1);
    EXPECT_TRUE(first->viewBranding->isHidden());

    rebuildHome();
    ASSERT_NE(home(), first);
    EXPECT_FALSE(home()->viewBranding->isHidden());
}

TEST_F(BrandingBannerTest, WithoutTheHomePopupAllowedTheBannerIsLeftAlone) {
    launchHome("",
               [](AppHarness& h) { h.remote(FirebaseService::showBrandingImageKey, Any(true)); });
    ASSERT_TRUE(remoteFlagBecomes(FirebaseService::showBrandingImageKey, true));
    // A second condition beside the flag. It is set after the launch and before the rebuild, so it
    // is the rebuilt screen that is tested with it. No documents are set in this test; the picture
    // expected below comes from those served by default.
    appDelegate()->showHomePopup = false;
    rebuildHome();
    EXPECT_TRUE(home()->imgBrandImage->image());  // the picture still goes on
    EXPECT_TRUE(home()->viewBranding->isHidden());
}

TEST_F(BrandingBannerTest, TheShownBannerOnASmallPhoneAndATablet) {
    for (const char* device : {"se", "tablet"}) {
        SCOPED_TRACE(device);
        launchWithBanner(true, {Any(document("https://example.com/more", std::string(picture)))},
                         device);
        app->wait(2);  // the animation by the title has come to rest
        auto screen = home();
        ASSERT_FALSE(screen->viewBranding->isHidden());
        auto keyWindow = app->application()->keyWindow();
        const CGRect window = keyWindow->bounds();
        // The banner's bounds are converted to window coordinates, since its frame is relative to
        // its superview and could not be compared with the window.
        const CGRect banner =
            screen->viewBranding->convert(screen->viewBranding->bounds(), keyWindow.get());
        EXPECT_TRUE(window.contains(banner.origin) && banner.maxX() <= window.maxX() &&
                    banner.maxY() <= window.maxY());
        // Half a point of tolerance allows for rounding when the banner is centred.
        EXPECT_NEAR(banner.midX(), window.midX(), 0.5);
        // The picture has pixels enough for the banner at the screen's scale.
        auto image = screen->imgBrandImage->image();
        ASSERT_TRUE(image);
        // Points times scale gives pixels: a banner 300 points wide at a scale of 2 needs an image
        // at least 600 pixels wide, or it would be stretched.
        EXPECT_GE(image->cgImage()->width(), banner.width() * UIScreen::main()->scale());
        // The close button is a full finger's target.
        auto close = app->find("btnCloseBanner");
        ASSERT_TRUE(close);
        EXPECT_GE(close->bounds().width(), 44);
        EXPECT_GE(close->bounds().height(), 44);
        // Written out for a look by eye; nothing here compares it.
        app->shot(testOutputPath(std::string("home-banner-") + device + ".png"));
    }
}

// Runs the whole chain over HTTP: the flag from /config, the document from the database path, and
// then the picture from the address inside that document, which points back to the same server.
TEST_F(BrandingBannerTest, ARealHostServesTheFlagTheDocumentAndThePicture) {
    std::string png;
    ASSERT_TRUE(FileSystem::readFile(*Bundle::main().path("branding-banner", "png"), png));
    std::string base;
    // The handler captures base by reference because the server's address is known only once it is
    // running; it is filled in just below, before any request for the document. Both strings are
    // declared ahead of the server and so outlive it.
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        if (r.path == "/config") {
            return TestHttpServer::Response{200, R"({"values": {"show_branding_image": true}})"};
        }
        if (r.path == "/db/BrandingHomePage") {
            return TestHttpServer::Response{
                200,
                R"({"documents": [{"id": "a", "fields": {"app_url": "https://example.com/more", )"
                R"("image_url": ")" +
                    base + R"(/banner.png"}}]})"};
        }
        if (r.path == "/banner.png") return TestHttpServer::Response{200, png};
        return TestHttpServer::Response{404, ""};
    });
    base = server.url();
    launchHome();
    HostedConfiguration hosts = HostedServices::configuration();
    hosts.databaseAddress = base + "/db";
    hosts.remoteConfigAddress = base + "/config";
    // The launch has already run on the offline values. The addresses are switched only now, and
    // the fetch that follows is what brings the flag from the server.
    HostedServices::configure(hosts);
    FirebaseService::shared().fetchRemoteConfig();
    ASSERT_TRUE(remoteFlagBecomes(FirebaseService::showBrandingImageKey, true));

    rebuildHome();
    // rebuildHome() waits for picture loads only, and the document itself may still be on its way
    // over HTTP, so the banner's appearance is polled for. home() is looked up anew at each check.
    RunLoop::main().runUntil([&] { return !home()->viewBranding->isHidden(); }, 5);
    ASSERT_FALSE(home()->viewBranding->isHidden());
    EXPECT_TRUE(home()->imgBrandImage->image());
    app->tap("btnGoToAppStore");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/more"});
    // The next home screen takes the picture from the caches: the host saw it asked for once.
    rebuildHome();
    RunLoop::main().runUntil([&] { return !home()->viewBranding->isHidden(); }, 5);
    EXPECT_TRUE(home()->imgBrandImage->image());
    const auto requests = server.requests();
    // Counts over both home screens, so a second download by the later one would make this 2.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.path == "/banner.png"; }),
              1);
}

}  // namespace
