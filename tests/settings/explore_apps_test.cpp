// The other apps list: reached the way an interface file reaches it, its six rows of 150 points
// under a 10-point inset, row r opening link r, the gradient of each label's own size, "Done",
// and a damaged apps file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "game/HomeVC.h"
#include "kit/ParentNavigationController.h"
#include "services/AddressSettings.h"
#include "services/LocalSettings.h"
#include "settings/AppDataModel.h"
#include "settings/ExploreAppsCell.h"
#include "settings/ExploreAppsVC.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "support/ConsoleText.h"
#include "support/Printers.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIWindow.h"

namespace {

// Holds one running app per test and opens the list the way the app would. The open method returns
// null when the storyboard yields another type of controller, so callers assert on its result
// before using it.
class ExploreAppsTest : public ::testing::Test {
protected:
    // Home, with the list presented over it in the styled navigation controller its storyboard
    // makes.
    std::shared_ptr<ExploreAppsVC> open(const std::string& device = "") {
        // The old app is destroyed before the next one is built. Assignment alone would construct
        // the new one while the old still lived, which matters when a test opens the list once per
        // device.
        app.reset();
        app = launchedAtHomeOn(device);
        auto navigation = std::dynamic_pointer_cast<ParentNavigationController>(
            UIStoryboard("ExploreApps").instantiateInitialViewController());
        if (!navigation) return nullptr;
        app->topScreen()->present(navigation, true);
        // Lets the presentation finish, so that layout and taps are tested on a screen at rest.
        app->wait(1);
        return std::dynamic_pointer_cast<ExploreAppsVC>(navigation->topViewController());
    }
    std::unique_ptr<AppHarness> app;
};

TEST_F(ExploreAppsTest, SixRowsOf150PointsUnderATenPointInset) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "Explore Apps");
    auto done = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title, std::optional<std::string>("Done"));
    EXPECT_EQ(done->style, UIBarButtonItemStyle::done);

    auto& table = *screen->tblApps;
    EXPECT_EQ(table.contentInset().top, 10);
    EXPECT_EQ(table.contentInset().bottom, 0);
    ASSERT_EQ(table.numberOfSections(), 1);
    ASSERT_EQ(table.numberOfRows(0), 6);
    for (int64_t r = 0; r < 6; ++r) {
        // Row 2, for example, starts at 300. The 10-point inset does not appear in these
        // rectangles, because it moves the scrolled position and not the rows.
        EXPECT_EQ(table.rectForRow({r, 0}), CGRect(0, 150.0 * r, table.bounds().width(), 150));
    }
    auto first = std::dynamic_pointer_cast<ExploreAppsCell>(table.cellForRow({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lblTitle->text(), screen->arrAppsData[0].title);
    EXPECT_EQ(first->lblDesc->text(), screen->arrAppsData[0].desc);
    EXPECT_TRUE(first->imgApp->image());
    // The first row sits 10 points below the top of the scrolled-to-top list.
    CGRect inTable = first->convert(first->bounds(), &table);
    // The row's top is at 0 in the table, and a list scrolled to its top rests at an offset of
    // -10, so 0 - (-10) gives 10.
    EXPECT_EQ(inTable.minY() - table.contentOffset().y, 10);
}

TEST_F(ExploreAppsTest, RowROpensLinkRAndStaysSelected) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Loaded separately from the screen, to give the expected links for comparison.
    const auto apps = PromotedApps::loadFromBundle();
    // The first row, one from the middle and the last, so a fixed link or one shifted by a row
    // would show.
    for (int r : {0, 3, 5}) {
        SCOPED_TRACE(r);
        // A row must be on screen before it can be tapped, and on a short list area the later ones
        // are not. No animation is used, so the tap does not meet a moving list.
        screen->tblApps->scrollToRow({r, 0}, UITableViewScrollPosition::top, false);
        app->wait(0.1);
        app->tap("row:" + std::to_string(r));
        const auto& opened = app->application()->openedURLs();
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back().url, *apps.links[r]);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the address begins with the store's prefix.
        EXPECT_EQ(opened.back().url.rfind(std::string(storeWebAddress) + "/app/id", 0), 0u);
        EXPECT_EQ(screen->tblApps->indexPathForSelectedRow(), (IndexPath{r, 0}));
    }
    // Rows outside the list have no link.
    auto before = app->application()->openedURLs().size();
    // One past the last of the six rows and one before the first; both must be ignored without
    // opening anything.
    screen->openPromotedApp(6);
    screen->openPromotedApp(-1);
    EXPECT_EQ(app->application()->openedURLs().size(), before);
}

TEST_F(ExploreAppsTest, EachTextTakesTheGradientOfItsOwnLabel) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto cell = std::dynamic_pointer_cast<ExploreAppsCell>(screen->tblApps->cellForRow({1, 0}));
    ASSERT_TRUE(cell);
    // Painted at the sizes the cell's file gives its labels; the heights stay those.
    CGFloat heights[2] = {};
    int i = 0;
    // The outlets are turned into plain pointers so one loop can check both labels; the cell keeps
    // them alive meanwhile.
    for (UILabel* label : {&*cell->lblTitle, &*cell->lblDesc}) {
        auto colour = label->textColor();
        // The gradient is a text colour made from a pattern image, so a plain colour has no image
        // and stops the test here, before the size is read.
        ASSERT_TRUE(colour && colour->patternImage());
        heights[i++] = colour->patternImage()->size().height;
        EXPECT_EQ(colour->patternImage()->size().height, label->frame().height());
    }
    // The description is over twice as tall as the title: its run is stretched as far.
    EXPECT_GT(heights[1], 2 * heights[0]);
}

TEST_F(ExploreAppsTest, DoneDoesNothingOutsideANavigationControllerAndPopsInOne) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // As the root of its own stack, Done has nothing to pop.
    screen->leftBarButtonClicked(nullptr);
    app->wait(1);
    EXPECT_EQ(app->topScreen(), screen);

    auto alone = std::dynamic_pointer_cast<ExploreAppsVC>(
        UIStoryboard("ExploreApps").instantiateViewController("ExploreAppsVC"));
    ASSERT_TRUE(alone);
    // Presented directly, without a navigation controller around it, so Done has no stack to pop
    // and the screen must stay on top.
    screen->present(alone, true);
    app->wait(1);
    alone->leftBarButtonClicked(nullptr);
    app->wait(1);
    EXPECT_EQ(app->topScreen(), alone);

    auto pushed = std::dynamic_pointer_cast<ExploreAppsVC>(
        UIStoryboard("ExploreApps").instantiateViewController("ExploreAppsVC"));
    // Now the screen is second in a stack, and Done must return to the one beneath it.
    screen->navigationController()->pushViewController(pushed, false);
    app->wait(1);
    pushed->leftBarButtonClicked(nullptr);
    app->wait(1);
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
}

// The pictures are for a person to look at; the test itself checks that the list opens on each
// device.
TEST_F(ExploreAppsTest, TheListLooksRightOnTheSmallPhoneAndTheTablet) {
    for (const char* device : {"se", "tablet"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(open(device));
        app->shot(testOutputPath(std::string("explore-apps-") + device + ".png"));
    }
}

TEST(PromotedAppsTest, ADamagedFileGivesWhatCanBeReadAndSaysWhy) {
    // The process id in the folder name keeps test runs going on at the same time from overwriting
    // each other's file.
    auto folder = std::filesystem::temp_directory_path() /
                  ("velmoras-apps-test-bundle-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::string text;
        size_t rows;
        // Says for each row that survives whether it has a link, so its length must equal the
        // number of links.
        std::vector<bool> linked;
        const char* console;
    };
    const std::string good = R"({"title": "A", "desc": "a", "image": "i", "storeId": "123"})";
    // Damage costs as little as possible: an unreadable list gives no rows, a row without a title
    // is dropped while its neighbour stays, and a bad store id loses the link but keeps the row.
    // Seven good rows are cut to six, with no message about a single app.
    const Case cases[] = {
        {"not JSON", "{\"apps\": [", 0, {}, "is missing or has no list"},
        {"no list", R"({"apps": 3})", 0, {}, "is missing or has no list"},
        {"a row without a title",
         R"({"apps": [{"desc": "a", "image": "i"}, )" + good + "]}",
         1,
         {true},
         "app 0 is left out"},
        {"a store id that is not digits",
         R"({"apps": [{"title": "A", "desc": "a", "image": "i", "storeId": "1?x=/"}]})",
         1,
         {false},
         "app 0 has no store link"},
        {"more than six",
         R"({"apps": [)" + good + "," + good + "," + good + "," + good + "," + good + "," + good +
             "," + good + "]}",
         6,
         {true, true, true, true, true, true},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before it is loaded below.
        std::ofstream(folder / "OtherApps.json") << c.text;
        Bundle::setMainBundlePath(folder.string());
        Console::clear();
        auto apps = PromotedApps::loadFromBundle();
        EXPECT_EQ(apps.rows.size(), c.rows);
        // A wrong length stops the test here, before the loop can read past the end of the links.
        ASSERT_EQ(apps.links.size(), c.linked.size());
        for (size_t i = 0; i < c.linked.size(); ++i)
            EXPECT_EQ(apps.links[i].has_value(), c.linked[i]);
        if (c.console) {
            EXPECT_TRUE(consoleSays(c.console));
        } else {
            EXPECT_FALSE(consoleSays(".json: app"));
        }
    }
    // The last case is no file at all, which must give an empty list just as unreadable text does.
    std::filesystem::remove(folder / "OtherApps.json");
    Bundle::setMainBundlePath(folder.string());
    EXPECT_TRUE(PromotedApps::loadFromBundle().rows.empty());
    // The main bundle is shared by the process, so the usual folder is put back for whichever test
    // runs next.
    Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
}

}  // namespace
