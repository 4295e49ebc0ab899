// Lists and grids: only the rows in view have cells, cells are reused without carrying an
// earlier row's state, selection stays, and the flow layout places and sizes its items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Finger.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"

// A cell that remembers how often it was prepared for reuse.
class CountingCell : public UITableViewCell {
public:
    VM_CLASS(CountingCell, UITableViewCell)
    void prepareForReuse() override { ++reuses; }
    // Stays 0 in a cell that was built new, which is how the reuse test tells a fresh cell from
    // one handed back by another row.
    int reuses = 0;
};
// The empty body registers the class with no outlets and no actions.
VM_REGISTER_CLASS(CountingCell, UITableViewCell) {}

class TileCell : public UICollectionViewCell {
public:
    VM_CLASS(TileCell, UICollectionViewCell)
};
VM_REGISTER_CLASS(TileCell, UICollectionViewCell) {}

namespace {

// One object plays both parts for the table and records what it was asked, so a test can check the
// calls as well as the result.
class Rows : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Reads count on each call, so a test can change the number of rows and then call reloadData.
    int64_t numberOfRowsInSection(UITableView&, int64_t) override { return count; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table,
                                                  const IndexPath& ip) override {
        // Counts requests, not different rows: a row that scrolls away and comes back is counted
        // again.
        ++asked;
        // The identifier must match the one SetUp registers, because the cell is used on the next
        // line without a null check.
        auto cell = table.dequeueReusableCell("Row", ip);
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    // Every worked number in these tests rests on this height: 100 rows make 5000 points, and 400
    // points of table show 8 rows.
    double heightForRowAt(UITableView&, const IndexPath&) override { return 50; }
    void didSelectRowAt(UITableView&, const IndexPath& ip) override { selected.push_back(ip.row); }
    int64_t count = 100;
    int asked = 0;
    std::vector<int64_t> selected;
};

class ListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_shared<UIView>(CGRect(0, 0, 375, 667));
        // Both views start at the origin, so a finger position given in root is the same point in
        // the table's frame.
        table = std::make_shared<UITableView>(CGRect(0, 0, 375, 400));
        root->addSubview(table);
        rows = std::make_shared<Rows>();
        // The class has to be known before the layout below, since that pass asks rows for cells
        // and they dequeue "Row".
        table->registerClass<CountingCell>("Row");
        table->setDataSource(rows);
        table->setDelegate(rows);
        // The first pass creates the cells, so each test begins with the top rows on view.
        root->layoutIfNeeded();
    }
    std::string textAt(int64_t row) {
        auto cell = table->cellForRow({row, 0});
        // A row without a cell gives a readable mismatch in the failure message instead of a null
        // dereference.
        return cell ? cell->textLabel()->text() : "(no cell)";
    }
    void scrollTo(CGFloat y) {
        table->setContentOffset({0, y});
        // The cells are brought in line with the new offset by a layout pass, so the checks that
        // follow a scroll need it first.
        root->layoutIfNeeded();
    }

    std::shared_ptr<UIView> root;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(ListsTest, OnlyTheRowsInViewHaveCells) {
    EXPECT_EQ(table->contentSize().height, 5000);
    EXPECT_EQ(table->visibleCells().size(), 8u);  // 400 / 50
    EXPECT_EQ(rows->asked, 8);
    scrollTo(25);  // half a row more comes into view at the bottom
    // The view now spans 25 to 425, which touches rows 0 to 8; the first and the last are each
    // half shown.
    EXPECT_EQ(table->visibleCells().size(), 9u);
    // Cell frames are in content coordinates: row 8 starts at 8 * 50 = 400 whatever the offset is.
    EXPECT_EQ(table->cellForRow({8, 0})->frame(), CGRect(0, 400, 375, 50));
}

TEST_F(ListsTest, AReusedCellNeverShowsTheStateOfItsEarlierRow) {
    Finger(root).tap({100, 25});  // row 0
    ASSERT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 0));
    ASSERT_TRUE(table->cellForRow({0, 0})->isSelected());

    // 2000 / 50 puts row 40 at the top, so none of the first eight rows is still on view and all
    // their cells are free.
    scrollTo(2000);
    size_t made = 0;
    for (const auto& ip : table->indexPathsForVisibleRows()) {
        auto cell = std::dynamic_pointer_cast<CountingCell>(table->cellForRow(ip));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), "row " + std::to_string(ip.row));
        EXPECT_FALSE(cell->isSelected()) << "row " << ip.row;
        if (cell->reuses == 0) ++made;
    }
    // Every cell on view now is one the first screen gave back.
    EXPECT_EQ(made, 0u);

    // Row 0 gets a cell again here, and must be marked selected from what the table remembers,
    // because its old cell has served another row.
    scrollTo(0);
    EXPECT_EQ(textAt(0), "row 0");
    EXPECT_TRUE(table->cellForRow({0, 0})->isSelected());  // the selection stayed
}

TEST_F(ListsTest, ATapSelectsTheRowUnderTheFingerAndADragDoesNot) {
    scrollTo(500);
    Finger(root).tap({100, 60});  // 500 + 60 = row 11
    EXPECT_EQ(rows->selected, std::vector<int64_t>{11});
    // The finger moves up by 200 points, so the offset goes from 500 to 700 and no selection is
    // reported.
    Finger(root).drag({100, 300}, {100, 100});
    EXPECT_EQ(rows->selected, std::vector<int64_t>{11});
    EXPECT_EQ(table->contentOffset().y, 700);
    Finger(root).tap({100, 10});  // 700 + 10 = row 14
    EXPECT_EQ(rows->selected, (std::vector<int64_t>{11, 14}));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(14, 0));
}

TEST_F(ListsTest, ReloadAsksTheDataSourceAgainAndDropsASelectionPastTheEnd) {
    // Row 50 exists among 100 rows but not among the 3 that follow, so the reload has to drop it.
    table->selectRow(IndexPath(50, 0), false, UITableViewScrollPosition::none);
    rows->count = 3;
    table->reloadData();
    root->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_EQ(textAt(2), "row 2");
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_EQ(table->contentSize().height, 150);
}

TEST_F(ListsTest, DequeueingWithoutARegistrationGivesNone) {
    EXPECT_EQ(table->dequeueReusableCell("Nothing"), nullptr);
    // Rows overrides this method, so a plain delegate is built to reach the base answer.
    EXPECT_EQ(UITableViewDelegate().heightForRowAt(*table, {0, 0}), 44);  // the default rowHeight
}

// ---- the grid -------------------------------------------------------------------------------

class Tiles : public NSObject,
              public UICollectionViewDataSource,
              public UICollectionViewDelegateFlowLayout {
public:
    int64_t numberOfItemsInSection(UICollectionView&, int64_t) override { return count; }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& view,
                                                        const IndexPath& ip) override {
        return view.dequeueReusableCell("Tile", ip);
    }
    CGSize sizeForItemAt(UICollectionView& view, UICollectionViewLayout&,
                         const IndexPath&) override {
        // Lets the test see that an invalidated layout asks for sizes again.
        ++sized;
        // Leaves 10 points for one gap: in a width of 375 each tile is (375 - 10) * 0.5 = 182.5
        // wide.
        return {(view.frame().size.width - 10) * 0.5, height};
    }
    void didSelectItemAt(UICollectionView&, const IndexPath& ip) override {
        tapped.push_back(ip.item());
    }
    int64_t count = 14;
    CGFloat height = 216;
    int sized = 0;
    std::vector<int64_t> tapped;
};

TEST(FlowLayoutTest, TwoTilesARowFillTheWidthAndTheInsetAddsRoomBelow) {
    auto root = std::make_shared<UIView>(CGRect(0, 0, 375, 667));
    // With no layout passed in, the grid still places items by the flow layout delegate's sizes.
    auto grid = std::make_shared<UICollectionView>(CGRect(0, 0, 375, 667), nullptr);
    root->addSubview(grid);
    auto tiles = std::make_shared<Tiles>();
    grid->registerClass<TileCell>("Tile");
    grid->setDataSource(tiles);
    grid->setDelegate(tiles);
    grid->setContentInset({0, 0, 200, 0});
    root->layoutIfNeeded();

    EXPECT_EQ(grid->frameForItem({0, 0}), CGRect(0, 0, 182.5, 216));
    EXPECT_EQ(grid->frameForItem({1, 0}), CGRect(192.5, 0, 182.5, 216));
    // The third tile starts the second row, at 216 + 10 of line spacing = 226.
    EXPECT_EQ(grid->frameForItem({2, 0}), CGRect(0, 226, 182.5, 216));
    EXPECT_EQ(grid->contentSize().height, 7 * 216 + 6 * 10);
    // The inset extends the scroll range but not the content size: 1572 + 200 - 667 = 1105.
    EXPECT_EQ(grid->maximumContentOffset().y, 7 * 216 + 6 * 10 + 200 - 667);
    // The rows start at 0, 226 and 452; a fourth would start at 678, below the edge.
    EXPECT_EQ(grid->visibleCells().size(), 6u);  // three rows reach into 667 points

    // x 300 lies in the second column and y 300 in the second row (226 to 442), which is item 3.
    Finger(root).tap({300, 300});
    EXPECT_EQ(tiles->tapped, std::vector<int64_t>{3});

    // Invalidating asks every size again.
    tiles->sized = 0;
    tiles->height = 350;
    grid->collectionViewLayout()->invalidateLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(tiles->sized, 14);
    EXPECT_EQ(grid->frameForItem({2, 0}).minY(), 360);
}

TEST(FlowLayoutTest, SpareRoomGoesBetweenTheItemsOfALineAndALoneItemSitsInTheMiddle) {
    auto grid = std::make_shared<UICollectionView>(CGRect(0, 0, 320, 500), nullptr);
    auto tiles = std::make_shared<Tiles>();
    tiles->count = 6;
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    // The spacing of 5 is a minimum. Three items need 3 * 90 + 2 * 5 = 280 of the 300 points, and
    // the 30 left beside the items become two gaps of 15.
    ASSERT_TRUE(layout->configure({{"itemSize", AnyList{Any(90), Any(40)}},
                                   {"minimumInteritemSpacing", Any(5)},
                                   {"minimumLineSpacing", Any(8)},
                                   {"sectionInset", AnyList{Any(10), Any(10), Any(10), Any(10)}}}));
    grid->setCollectionViewLayout(layout);
    grid->registerClass<TileCell>("Tile");
    grid->setDataSource(tiles);  // no delegate: itemSize decides
    grid->layoutIfNeeded();

    // 300 points inside the insets: three of 90 with 15 between them; the last line of two is
    // spread the same way.
    EXPECT_EQ(grid->frameForItem({0, 0}), CGRect(10, 10, 90, 40));
    EXPECT_EQ(grid->frameForItem({1, 0}), CGRect(115, 10, 90, 40));
    EXPECT_EQ(grid->frameForItem({2, 0}), CGRect(220, 10, 90, 40));
    // The second line starts at 10 + 40 + 8 = 58.
    EXPECT_EQ(grid->frameForItem({3, 0}), CGRect(10, 58, 90, 40));
    EXPECT_EQ(grid->frameForItem({4, 0}), CGRect(115, 58, 90, 40));
    EXPECT_EQ(grid->frameForItem({5, 0}), CGRect(220, 58, 90, 40));
    EXPECT_EQ(grid->contentSize().height, 10 + 40 + 8 + 40 + 10);

    tiles->count = 4;
    grid->reloadData();
    grid->layoutIfNeeded();
    // A lone item is centred inside the insets: 10 + (300 - 90) / 2 = 115.
    EXPECT_EQ(grid->frameForItem({3, 0}), CGRect(115, 58, 90, 40));  // alone on its line

    std::string bad;
    // A value of the wrong kind makes configure return false and put the key at fault in bad.
    EXPECT_FALSE(layout->configure({{"itemSize", Any("big")}}, &bad));
    EXPECT_EQ(bad, "itemSize");
}

}  // namespace
