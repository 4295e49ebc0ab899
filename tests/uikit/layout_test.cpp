// The constraint layout pass: equalities between anchors, intrinsic sizes on open axes, the
// inequalities, the safe area, and a constant changed from code moving a view. The table at the
// end walks the derivation branch by branch, each row a few constraints and the frames they give.

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Printers.h"
#include "uikit/LayoutSolver.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"

namespace {

using A = NSLayoutAttribute;

// Gives each test a root of 400 x 800 points, from which the expected frames are worked out. The
// inset provider is shared by the whole program, so a test may replace it only because TearDown
// puts back the one SetUp read.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_shared<UIView>(CGRect(0, 0, 400, 800));
        windowInsets = LayoutSolver::rootSafeAreaInsetsProvider();
    }
    void TearDown() override { LayoutSolver::setRootSafeAreaInsetsProvider(windowInsets); }
    // The frame is in the parent's coordinates. Left out, it is empty at the origin, so an axis
    // that no constraint decides stays at zero.
    std::shared_ptr<UIView> add(const std::shared_ptr<UIView>& parent, CGRect frame = {}) {
        auto v = std::make_shared<UIView>(frame);
        parent->addSubview(v);
        return v;
    }
    // Returns the constraint so that a test can change or deactivate it later. Most callers drop
    // the result and still count on the constraint acting, so being active has to be enough to
    // keep it in force.
    static std::shared_ptr<NSLayoutConstraint> on(const std::shared_ptr<NSLayoutConstraint>& c) {
        c->setActive(true);
        return c;
    }
    std::shared_ptr<UIView> root;
    LayoutSolver::RootSafeAreaInsets windowInsets;  // the program's, put back after each test
};

TEST_F(LayoutTest, ChangingAConstantFromCodeMovesTheView) {
    auto button = add(root);
    on(anchor(button, A::leading).constraint(anchor(root, A::leading), 20));
    on(anchor(button, A::trailing).constraint(anchor(root, A::trailing), -20));
    // Leading 20 and trailing 400 - 20 = 380 give the width of 360. The bottom at 800 - 30 = 770
    // less the height of 50 puts the top at 720.
    on(anchor(button, A::height).constraint(50));
    auto bottom = on(anchor(button, A::bottom).constraint(anchor(root, A::bottom), -30));
    root->layoutIfNeeded();
    EXPECT_EQ(button->frame(), CGRect(20, 720, 360, 50));

    bottom->setConstant(-80);
    // Checked before the next pass, which would clear the mark. The new bottom is 800 - 80 = 720,
    // so the top moves to 670.
    EXPECT_TRUE(root->needsLayout());
    root->layoutIfNeeded();
    EXPECT_EQ(button->frame(), CGRect(20, 670, 360, 50));
}

TEST_F(LayoutTest, AChainOfSiblingsResolvesWhateverTheOrderOfItsConstraints) {
    auto image = add(root);
    auto title = std::make_shared<UILabel>();
    title->setText("Animals");
    title->setFont(UIFont::systemFont(20));
    root->addSubview(title);
    // Listed before what it depends on, so the pass has to come back to it.
    on(anchor(title, A::top).constraint(anchor(image, A::bottom), 16));
    on(anchor(title, A::centerX).constraint(anchor(root, A::centerX)));
    // With three arguments the number after the anchor is the multiplier and the last one the
    // constant; with two, as above, the number is the constant. So the width is 0.5 * 400 = 200,
    // and the next line makes the height equal to it.
    on(anchor(image, A::width).constraint(anchor(root, A::width), 0.5, 0));
    on(anchor(image, A::height).constraint(anchor(image, A::width), 1, 0));
    on(anchor(image, A::top).constraint(anchor(root, A::top), 40));
    on(anchor(image, A::centerX).constraint(anchor(root, A::centerX)));
    root->layoutIfNeeded();

    EXPECT_EQ(image->frame(), CGRect(100, 40, 200, 200));
    // The text's size depends on the font, so it is asked of the label instead of being written
    // out. The top is fixed: 40 + 200 + 16 = 256.
    CGSize text = title->intrinsicContentSize();
    EXPECT_DOUBLE_EQ(title->frame().minY(), 256);
    EXPECT_DOUBLE_EQ(title->frame().size.width, text.width);
    EXPECT_DOUBLE_EQ(title->frame().size.height, text.height);
    EXPECT_DOUBLE_EQ(title->frame().midX(), 200);
}

TEST_F(LayoutTest, TheSecondItemIsSolvedForWhenTheFirstIsKnown) {
    auto content = add(root, {0, 0, 10, 10});
    // The root's edges are known, so the equation is turned round: the content's trailing edge is
    // 400 - 24 = 376 and its bottom is 800 - 24 = 776. With leading 24 and top 100 that leaves 352
    // x 676, and the starting size of 10 x 10 is not used.
    on(anchor(root, A::trailing).constraint(anchor(content, A::trailing), 24));
    on(anchor(root, A::bottom).constraint(anchor(content, A::bottom), 24));
    on(anchor(content, A::top).constraint(anchor(root, A::top), 100));
    on(anchor(content, A::leading).constraint(anchor(root, A::leading), 24));
    root->layoutIfNeeded();
    EXPECT_EQ(content->frame(), CGRect(24, 100, 352, 676));
}

TEST_F(LayoutTest, InequalitiesClampIntrinsicSizesAndFillOpenQuantities) {
    auto label = std::make_shared<UILabel>();
    label->setText("A caption long enough to be wider than a hundred points");
    root->addSubview(label);
    on(anchor(label, A::leading).constraint(anchor(root, A::leading), 10));
    on(anchor(label, A::top).constraint(anchor(root, A::top), 10));
    // The cap is 400 - 300 = 100 points. The assertion below makes sure the text is wider than
    // that, since otherwise the cap would have nothing to do.
    on(anchor(label, A::width).constraintLessThanOrEqual(anchor(root, A::width), -300));
    ASSERT_GT(label->intrinsicContentSize().width, 100);

    auto box = add(root, {0, 0, 30, 30});
    // No equality gives the box a vertical place, so it settles exactly on this bound, 8 points
    // under the label.
    on(anchor(box, A::top).constraintGreaterThanOrEqual(anchor(label, A::bottom), 8));
    on(anchor(box, A::leading).constraint(anchor(root, A::leading)));
    root->layoutIfNeeded();

    EXPECT_DOUBLE_EQ(label->frame().size.width, 100);
    EXPECT_DOUBLE_EQ(box->frame().minY(), label->frame().maxY() + 8);
    EXPECT_EQ(box->frame().size, CGSize(30, 30));  // no size given: it keeps its own
}

TEST_F(LayoutTest, ViewsKeepTheirFrameOnAxesNoConstraintDecides) {
    auto view = add(root, {5, 6, 70, 80});
    on(anchor(view, A::leading).constraint(anchor(root, A::leading), 40));
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), CGRect(40, 6, 70, 80));
}

TEST_F(LayoutTest, AViewIsNeverMovedOrResizedByWhatItHolds) {
    // Seen from the root, the child's constraints name the container too; they are the
    // container's to solve, with the container where it is.
    auto container = add(root, {10, 20, 300, 500});
    auto child = add(container, {0, 0, 0, 0});
    // These are solved in the container's own coordinates, so leading is 0 and not 10. The
    // container's bottom is 500 there, which puts the child's bottom at 500 - 40 = 460 and, with a
    // height of 60, its top at 400.
    on(anchor(child, A::width).constraint(anchor(container, A::width)));
    on(anchor(child, A::leading).constraint(anchor(container, A::leading)));
    on(anchor(container, A::bottom).constraint(anchor(child, A::bottom), 40));
    on(anchor(child, A::height).constraint(60));
    root->layoutIfNeeded();
    EXPECT_EQ(container->frame(), CGRect(10, 20, 300, 500));
    EXPECT_EQ(child->frame(), CGRect(0, 400, 300, 60));
}

TEST_F(LayoutTest, TheSafeAreaComesFromTheRootsInsets) {
    // Top 47 and bottom 34, in the root's coordinates. The screen added next fills the root, so it
    // receives both in full.
    LayoutSolver::setRootSafeAreaInsetsProvider([](const UIView&) {
        return UIEdgeInsets{47, 0, 34, 0};
    });
    auto screen = add(root, {0, 0, 400, 800});
    auto header = add(screen);
    on(anchor(header, A::top).constraint(safeAreaAnchor(screen, A::top)));
    on(anchor(header, A::leading).constraint(anchor(screen, A::leading)));
    on(anchor(header, A::width).constraint(anchor(screen, A::width)));
    on(anchor(header, A::height).constraint(44));
    auto footer = add(screen);
    on(anchor(footer, A::bottom).constraint(safeAreaAnchor(screen, A::bottom), -10));
    on(anchor(footer, A::leading).constraint(anchor(screen, A::leading)));
    on(anchor(footer, A::width).constraint(100));
    on(anchor(footer, A::height).constraint(50));
    root->layoutIfNeeded();

    EXPECT_EQ(LayoutSolver::safeAreaInsets(*screen), (UIEdgeInsets{47, 0, 34, 0}));
    EXPECT_DOUBLE_EQ(header->frame().minY(), 47);
    EXPECT_DOUBLE_EQ(footer->frame().maxY(), 800 - 34 - 10);
    // A view lower down has only the part of the insets that overlaps it.
    auto low = add(screen, {0, 700, 400, 100});
    EXPECT_EQ(LayoutSolver::safeAreaInsets(*low), (UIEdgeInsets{0, 0, 34, 0}));
}

TEST_F(LayoutTest, AScreenThatSlidesIntoPlaceIsLaidOutAgainForItsNewSafeArea) {
    LayoutSolver::setRootSafeAreaInsetsProvider([](const UIView&) {
        return UIEdgeInsets{47, 0, 34, 0};
    });
    auto screen = add(root, {0, 800, 400, 800});  // below the window, where a slide starts
    auto button = add(screen);
    on(anchor(button, A::bottom).constraint(safeAreaAnchor(screen, A::bottom), -10));
    on(anchor(button, A::top).constraint(safeAreaAnchor(screen, A::top), 10));
    on(anchor(button, A::leading).constraint(anchor(screen, A::leading)));
    on(anchor(button, A::width).constraint(100));
    // The first pass runs with the screen still at y = 800, so the button is placed for the insets
    // the screen has there.
    root->layoutIfNeeded();

    screen->setFrame({0, 0, 400, 800});  // moved, not resized: nothing marks it
    root->layoutIfNeeded();
    // This is the step that notices that the screen's insets differ from those it was laid out
    // with, and marks it. Without it the pass that follows would find nothing to do and the button
    // would keep its old place.
    LayoutSolver::refreshSafeAreas();
    root->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->frame().minY(), 47 + 10);
    EXPECT_DOUBLE_EQ(button->frame().maxY(), 800 - 34 - 10);
    // Nothing changed since: nothing is marked.
    LayoutSolver::refreshSafeAreas();
    EXPECT_FALSE(screen->needsLayout());
}

TEST_F(LayoutTest, DeactivatingAConstraintLetsItGoAndAGoneViewIsSkipped) {
    auto a = add(root, {0, 0, 50, 50});
    auto b = add(root, {0, 0, 50, 50});
    auto c = on(anchor(b, A::top).constraint(anchor(a, A::bottom), 10));
    // Asked through the second item, so the lookup must find a constraint from either of the views
    // it names.
    EXPECT_EQ(NSLayoutConstraint::constraintsNaming(*a).size(), 1u);
    c->setActive(false);
    EXPECT_TRUE(NSLayoutConstraint::constraintsNaming(*a).empty());

    on(anchor(b, A::top).constraint(anchor(a, A::bottom), 10));
    a->removeFromSuperview();
    // The root has already let go of the view, and this drops the test's own reference, while the
    // constraint made above stays active.
    a.reset();
    root->setNeedsLayout();
    root->layoutIfNeeded();  // must not touch the gone view
    // Were the constraint still applied, the top would be 50 + 10 = 60.
    EXPECT_EQ(b->frame(), CGRect(0, 0, 50, 50));
}

// ---- the derivation, branch by branch -------------------------------------------------------

// A view with a size of its own that wraps like text: given a width, it asks for the height that
// keeps its area. Without an intrinsic size (and no area of its own) it is a plain view.
class WrappingView : public UIView {
public:
    WrappingView(const CGRect& frame, CGSize intrinsic, double area)
        : UIView(frame), intrinsic_(intrinsic), area_(area) {}
    CGSize intrinsicContentSize() const override { return intrinsic_; }
    // The height is the area divided by the offered width: 6000 at a width of 100 gives 60, and at
    // 400 gives 15. With no area or no width there is nothing to divide, so the plain view's
    // answer is used.
    CGSize sizeThatFits(const CGSize& size) const override {
        if (area_ <= 0 || size.width <= 0) return UIView::sizeThatFits(size);
        return {size.width, area_ / size.width};
    }

private:
    CGSize intrinsic_;
    double area_;
};

// One view of a table row. The parent must be "root" or a view listed earlier in the same row,
// because views are created and attached in list order.
struct ViewSpec {
    std::string name;
    std::string parent = "root";
    CGRect frame{};
    CGSize intrinsic{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    double area = 0;  // how it wraps; 0: the intrinsic width x height, if it has both
};

// One row of the table: the views to build, the constraints as text and the frames they must give.
// The name also becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores. Views missing from the frames are not checked.
struct Derivation {
    const char* name;
    std::vector<ViewSpec> views;  // under a root of 400 x 800 points
    std::vector<std::string>
        lines;  // "a.width = 0.5 * root.width + 10 @250", "a.top >= safe(b).top"
    std::vector<std::pair<std::string, CGRect>> frames;  // in each view's superview
    UIEdgeInsets rootInsets{};
    // gtest finds this by argument lookup and prints the row's name when it describes the
    // parameter.
    friend void PrintTo(const Derivation& c, std::ostream* os) { *os << c.name; }
};

using Views = std::map<std::string, std::shared_ptr<UIView>>;

// One line: FIRST RELATION [M *] (SECOND | C) [+|- C] [@PRIORITY], the parts apart by spaces.
std::shared_ptr<NSLayoutConstraint> constraintFrom(const std::string& line, const Views& views) {
    // Splitting on spaces alone makes them part of the grammar. "a.width = 0.5 * root.width + 10"
    // gives seven parts, and the index below goes from 2 to 4 past the multiplier, to 5 past the
    // second item and to 7 past the constant.
    std::istringstream in(line);
    const std::vector<std::string> t{std::istream_iterator<std::string>(in), {}};
    // Splits at the last dot into a view and an attribute. The view is looked up with at(), so a
    // name the row does not declare throws and fails the test.
    auto anchorOf = [&](const std::string& text) {
        auto dot = text.rfind('.');
        std::string item = text.substr(0, dot);
        bool safe = item.starts_with("safe(");
        // Drops the five characters of "safe(" and the closing bracket: "safe(panel)" has 11
        // characters, and 11 - 6 = 5 leaves "panel".
        if (safe) item = item.substr(5, item.size() - 6);
        auto attribute = layoutAttributeFromName(text.substr(dot + 1));
        EXPECT_TRUE(attribute) << line;
        return safe ? safeAreaAnchor(views.at(item), *attribute)
                    : anchor(views.at(item), *attribute);
    };
    const std::map<std::string, NSLayoutRelation> relations{
        {"=", NSLayoutRelation::equal},
        {"<=", NSLayoutRelation::lessThanOrEqual},
        {">=", NSLayoutRelation::greaterThanOrEqual}};
    double multiplier = 1, constant = 0;
    std::optional<NSLayoutAnchor> second;
    float priority = NSLayoutConstraint::requiredPriority;
    size_t i = 2;
    // Has to be tried first: a number is a multiplier only when a star follows it, and otherwise
    // it is the constant.
    if (i + 1 < t.size() && t[i + 1] == "*") multiplier = std::stod(t[i]), i += 2;
    // A letter starts the second item. A number alone, as in "a.width = 100", leaves the second
    // item empty and the constraint ties the first to a constant.
    if (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i][0])))
        second = anchorOf(t[i++]);
    else if (i < t.size() && t[i][0] != '@')
        constant = std::stod(t[i++]);
    // The sign is a part by itself, so "- 20" is read as -1 * 20.
    if (i + 1 < t.size() && (t[i] == "+" || t[i] == "-"))
        constant = (t[i] == "+" ? 1 : -1) * std::stod(t[i + 1]), i += 2;
    if (i < t.size() && t[i][0] == '@') priority = std::stof(t[i++].substr(1));
    // Catches a line whose end was not understood, which would otherwise make a different
    // constraint from the one written.
    EXPECT_EQ(i, t.size()) << "a part left unread in " << line;
    // at() throws on a line with too few parts or an unknown relation, so a mistyped row fails
    // instead of testing something else.
    auto c = NSLayoutConstraint::make(anchorOf(t.at(0)), relations.at(t.at(1)), second, multiplier,
                                      constant);
    c->setPriority(priority);
    return c;
}

// Adds the row parameter to the fixture above, so each row gets a new root and has the inset
// provider restored afterwards.
class LayoutDerivationTest : public LayoutTest, public ::testing::WithParamInterface<Derivation> {};

TEST_P(LayoutDerivationTest, GivesTheFrames) {
    const Derivation& d = GetParam();
    Views views{{"root", root}};
    for (const auto& v : d.views) {
        // The marker for no intrinsic size is negative, so this is true only when both axes have a
        // size. A stated area comes first, then width times height, and 0 makes the view behave as
        // a plain one.
        const bool sized = v.intrinsic.width >= 0 && v.intrinsic.height >= 0;
        const double area = v.area > 0 ? v.area
                            : sized    ? v.intrinsic.width * v.intrinsic.height
                                       : 0;
        auto view = std::make_shared<WrappingView>(v.frame, v.intrinsic, area);
        // The view must be attached before its constraints are activated and solved, since the
        // frames depend on which container holds it.
        views.at(v.parent)->addSubview(view);
        views[v.name] = view;
    }
    // Set before the pass, which reads it for the safe() anchors. The insets are captured by
    // value, so the provider does not refer back to the row.
    LayoutSolver::setRootSafeAreaInsetsProvider(
        [insets = d.rootInsets](const UIView&) { return insets; });
    // Activated in the order written, and some rows depend on it: of two conflicting equalities
    // the one listed first must win.
    for (const auto& line : d.lines) constraintFrom(line, views)->setActive(true);
    root->layoutIfNeeded();
    // Each frame is in the view's own superview. In the row with "box" and "inner", inner stays at
    // (5, 5) although it lies at (15, 25) in the root.
    for (const auto& [name, frame] : d.frames) EXPECT_EQ(views.at(name)->frame(), frame) << name;
}

// Its area is 200 * 30 = 6000, the number behind the heights in the rows that use it: a cap of
// 0.25 * 400 - 20 = 80 on the width gives 6000 / 80 = 75.
const CGSize kText{200, 30};  // wraps to 100 x 60, 300 x 20, 400 x 15

// Each row isolates one rule. An edge at 100 with the centre at 200 gives a width of 2 * (200 -
// 100) = 200. A known root width in "root.width = 2 * a.width + 40" gives (400 - 40) / 2 = 180. A
// view inside another container is read in the root's coordinates, so inner's bottom is 20 + 5 +
// 30 = 55 and the view 4 below it starts at 59. Edges at 100 and 50 would give a width of -50,
// which becomes 0 at 100. The panel at x = 20 overlaps a left inset of 30 by 10, so the chip
// starts at 30.
const Derivation kDerivations[] = {
    {"BothEdgesGiveThePlaceAndTheSize",
     {{"a"}},
     {"a.leading = root.leading + 20", "a.trailing = root.trailing - 20", "a.top = root.top + 10",
      "a.bottom = root.bottom - 30"},
     {{"a", {20, 10, 360, 760}}}},
    {"LeftAndRightAreLeadingAndTrailing",
     {{"a"}},
     {"a.left = root.left + 5", "a.right = root.right - 15", "a.top = root.top", "a.height = 10"},
     {{"a", {5, 0, 380, 10}}}},
    {"ASizeAndOneEdge",
     {{"a"}, {"b"}},
     {"a.width = 100", "a.leading = root.leading + 30", "a.height = 50", "a.top = root.top + 40",
      "b.width = 100", "b.trailing = root.trailing - 10", "b.height = 50",
      "b.bottom = root.bottom - 20"},
     {{"a", {30, 40, 100, 50}}, {"b", {290, 730, 100, 50}}}},
    {"ASizeAboutItsCentre",
     {{"a"}},
     {"a.width = 100", "a.centerX = root.centerX", "a.height = 60",
      "a.centerY = root.centerY + 10"},
     {{"a", {150, 380, 100, 60}}}},
    {"AnEdgeAndTheCentreGiveTwiceTheirDistance",
     {{"a"}},
     {"a.leading = root.leading + 100", "a.centerX = root.centerX", "a.bottom = root.bottom - 100",
      "a.centerY = root.centerY"},
     {{"a", {100, 100, 200, 600}}}},
    {"TheMultiplierScalesTheSecondItemBeforeTheConstant",
     {{"a"}, {"b"}},
     {"a.width = 0.5 * root.width + 10", "a.height = 0.25 * a.width - 2.5",
      "a.leading = root.leading", "a.top = root.top", "b.centerX = 0.5 * root.centerX",
      "b.width = 40", "b.top = 0.25 * root.bottom", "b.height = 40"},
     {{"a", {0, 0, 210, 50}}, {"b", {80, 200, 40, 40}}}},
    {"AKnownFirstItemSolvesForTheSecond",
     {{"a"}},
     {"root.trailing = a.trailing + 24", "root.width = 2 * a.width + 40",
      "root.bottom = a.bottom + 24", "a.top = root.top + 100"},
     {{"a", {196, 100, 180, 676}}}},
    {"AZeroMultiplierNeverSolvesForTheSecond",
     {{"a"}, {"b", "root", {10, 20, 70, 30}}},
     {"a.width = 50", "a.width = 0 * b.width + 50", "a.height = 20", "a.leading = root.leading",
      "a.top = root.top"},
     {{"a", {0, 0, 50, 20}}, {"b", {10, 20, 70, 30}}}},
    // Longer than the pass has steps, and its views added from the far end, so only
    // propagation to a fixed point reaches the end.
    {"AChainResolvesInAnyOrder",
     {{"e"}, {"d"}, {"c"}, {"b"}, {"a"}},
     {"e.top = d.bottom + 10", "e.leading = d.trailing + 5",
      "e.width = d.width",     "e.height = d.height",
      "d.top = c.bottom + 10", "d.leading = c.trailing + 5",
      "d.width = c.width",     "d.height = c.height",
      "c.top = b.bottom + 10", "c.leading = b.trailing + 5",
      "c.width = b.width",     "c.height = b.height",
      "b.top = a.bottom + 10", "b.leading = a.trailing + 5",
      "b.width = a.width",     "b.height = a.height",
      "a.top = root.top + 20", "a.leading = root.leading + 20",
      "a.width = 50",          "a.height = 40"},
     {{"a", {20, 20, 50, 40}},
      {"b", {75, 70, 50, 40}},
      {"c", {130, 120, 50, 40}},
      {"d", {185, 170, 50, 40}},
      {"e", {240, 220, 50, 40}}}},
    {"OfConflictingEqualitiesTheFirstMetWins",
     {{"a"}},
     {"a.width = 100", "a.width = 200", "a.leading = root.leading + 10",
      "a.trailing = root.trailing - 10", "a.height = 30", "a.top = root.top"},
     {{"a", {10, 0, 100, 30}}}},
    {"ALowPriorityStillCountsAsRequired",
     {{"a"}},
     {"a.width = 100 @250", "a.width = 200", "a.leading = root.leading", "a.top = root.top",
      "a.height = 10"},
     {{"a", {0, 0, 100, 10}}}},
    {"AViewOutsideTheContainerIsTakenWhereItIs",
     {{"box", "root", {10, 20, 100, 100}}, {"inner", "box", {5, 5, 30, 30}}, {"a"}},
     {"a.top = inner.bottom + 4", "a.leading = inner.trailing", "a.width = 10", "a.height = 10"},
     {{"a", {45, 59, 10, 10}}, {"inner", {5, 5, 30, 30}}, {"box", {10, 20, 100, 100}}}},
    {"ASubviewTiedToWhatItHoldsIsLeftToItsOwnPass",
     {{"k", "root", {10, 20, 300, 500}}, {"child", "k"}},
     {"child.width = k.width", "child.leading = k.leading", "k.bottom = child.bottom + 40",
      "child.height = 60"},
     {{"k", {10, 20, 300, 500}}, {"child", {0, 400, 300, 60}}}},
    {"AnOpenSizeIsTheIntrinsicWidthThenTheHeightAtThatWidth",
     {{"free", "root", {}, kText},
      {"narrow", "root", {}, kText},
      {"full", "root", {}, kText},
      // No width of its own: it takes free's, and its height follows from that.
      {"caption", "root", {}, {UIViewNoIntrinsicMetric, 20}, 6000}},
     {"free.leading = root.leading + 10", "free.top = root.top + 10", "narrow.width = 100",
      "narrow.leading = root.leading", "narrow.top = root.top + 100", "full.leading = root.leading",
      "full.trailing = root.trailing", "full.top = root.top + 200", "caption.width = free.width",
      "caption.leading = root.leading", "caption.top = root.top + 300"},
     {{"free", {10, 10, 200, 30}},
      {"narrow", {0, 100, 100, 60}},
      {"full", {0, 200, 400, 15}},
      {"caption", {0, 300, 200, 30}}}},
    {"InequalitiesOnASizeClampTheIntrinsicSize",
     {{"capped", "root", {}, kText},
      {"floored", "root", {}, kText},
      {"relative", "root", {}, kText},
      {"flat", "root", {}, kText},
      {"shifted", "root", {}, kText}},
     {"capped.width <= 100", "capped.leading = root.leading", "capped.top = root.top",
      "floored.width >= 300", "floored.leading = root.leading", "floored.top = root.top + 100",
      "relative.width <= 0.25 * root.width - 20", "relative.leading = root.leading",
      "relative.top = root.top + 200",
      // A cap on the height is not one on the width, nor is a bound on an edge.
      "flat.height <= 10", "flat.leading = root.leading", "flat.top = root.top + 300",
      "shifted.leading >= root.leading + 250", "shifted.top = root.top + 400"},
     {{"capped", {0, 0, 100, 60}},
      {"floored", {0, 100, 300, 20}},
      {"relative", {0, 200, 80, 75}},
      {"flat", {0, 300, 200, 10}},
      {"shifted", {250, 400, 200, 30}}}},
    {"AnInequalityFillsWhatTheEqualitiesLeaveOpen",
     {{"label", "root", {}, kText},
      {"box", "root", {0, 0, 30, 30}},
      {"held", "root", {0, 0, 20, 20}}},
     {"label.leading = root.leading + 10", "label.top = root.top + 10",
      "box.top >= label.bottom + 8", "box.leading <= root.leading + 30",
      // Listed first, yet the equality decides.
      "held.leading >= root.leading + 100", "held.leading = root.leading + 50",
      "held.top = root.top"},
     {{"label", {10, 10, 200, 30}}, {"box", {30, 48, 30, 30}}, {"held", {50, 0, 20, 20}}}},
    {"AnInequalityWithAKnownFirstItemPlacesAnOpenSecond",
     {{"a", "root", {0, 0, 40, 40}}, {"b", "root", {0, 0, 40, 40}}},
     {"a.top = root.top + 100", "a.leading = root.leading", "a.top >= b.bottom + 10",
      "b.leading = root.leading + 50"},
     {{"a", {0, 100, 40, 40}}, {"b", {50, 50, 40, 40}}}},
    {"SafeAreaAnchorsReadTheInsetBoundsOfTheirView",
     {{"header"}, {"footer"}, {"panel", "root", {20, 100, 200, 100}}, {"chip"}},
     {"header.top = safe(root).top", "header.leading = root.leading", "header.width = root.width",
      "header.height = 44", "footer.bottom = safe(root).bottom - 10",
      "footer.leading = safe(root).leading", "footer.width = 100", "footer.height = 50",
      "chip.top = safe(panel).top + 5", "chip.leading = safe(panel).leading", "chip.width = 10",
      "chip.height = 10"},
     {{"header", {0, 47, 400, 44}}, {"footer", {30, 706, 100, 50}}, {"chip", {30, 105, 10, 10}}},
     {47, 30, 34, 0}},
    {"WhatNoConstraintDecidesKeepsTheSizeThenThePlace",
     {{"placed", "root", {5, 6, 70, 80}}, {"centred", "root", {5, 6, 70, 80}}},
     {"placed.leading = root.leading + 40", "centred.centerX = root.centerX",
      "centred.bottom = root.bottom"},
     {{"placed", {40, 6, 70, 80}}, {"centred", {165, 720, 70, 80}}}},
    {"ANegativeSizeBecomesZeroAtItsLeadingEdge",
     {{"a"}},
     {"a.leading = root.leading + 100", "a.trailing = root.leading + 50", "a.top = root.top",
      "a.height = 10"},
     {{"a", {100, 0, 0, 10}}}},
};

// Makes one test for each row and names it after the row instead of its index, so a failure points
// at the rule that broke and a single row can be run by name.
INSTANTIATE_TEST_SUITE_P(Rows, LayoutDerivationTest, ::testing::ValuesIn(kDerivations),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
