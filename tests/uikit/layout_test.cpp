// The constraint layout pass: equalities between anchors, intrinsic sizes on open axes, the
// inequalities, the safe area, and a constant changed from code moving a view.

#include <gtest/gtest.h>

#include "uikit/LayoutSolver.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"

namespace {

using A = NSLayoutAttribute;

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_shared<UIView>(CGRect(0, 0, 400, 800));
        windowInsets = LayoutSolver::rootSafeAreaInsetsProvider();
    }
    void TearDown() override { LayoutSolver::setRootSafeAreaInsetsProvider(windowInsets); }
    std::shared_ptr<UIView> add(const std::shared_ptr<UIView>& parent, CGRect frame = {}) {
        auto v = std::make_shared<UIView>(frame);
        parent->addSubview(v);
        return v;
    }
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
    on(anchor(button, A::height).constraint(50));
    auto bottom = on(anchor(button, A::bottom).constraint(anchor(root, A::bottom), -30));
    root->layoutIfNeeded();
    EXPECT_EQ(button->frame(), CGRect(20, 720, 360, 50));

    bottom->setConstant(-80);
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
    on(anchor(image, A::width).constraint(anchor(root, A::width), 0.5, 0));
    on(anchor(image, A::height).constraint(anchor(image, A::width), 1, 0));
    on(anchor(image, A::top).constraint(anchor(root, A::top), 40));
    on(anchor(image, A::centerX).constraint(anchor(root, A::centerX)));
    root->layoutIfNeeded();

    EXPECT_EQ(image->frame(), CGRect(100, 40, 200, 200));
    CGSize text = title->intrinsicContentSize();
    EXPECT_DOUBLE_EQ(title->frame().minY(), 256);
    EXPECT_DOUBLE_EQ(title->frame().size.width, text.width);
    EXPECT_DOUBLE_EQ(title->frame().size.height, text.height);
    EXPECT_DOUBLE_EQ(title->frame().midX(), 200);
}

TEST_F(LayoutTest, TheSecondItemIsSolvedForWhenTheFirstIsKnown) {
    auto content = add(root, {0, 0, 10, 10});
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
    on(anchor(label, A::width).constraintLessThanOrEqual(anchor(root, A::width), -300));
    ASSERT_GT(label->intrinsicContentSize().width, 100);

    auto box = add(root, {0, 0, 30, 30});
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
    on(anchor(child, A::width).constraint(anchor(container, A::width)));
    on(anchor(child, A::leading).constraint(anchor(container, A::leading)));
    on(anchor(container, A::bottom).constraint(anchor(child, A::bottom), 40));
    on(anchor(child, A::height).constraint(60));
    root->layoutIfNeeded();
    EXPECT_EQ(container->frame(), CGRect(10, 20, 300, 500));
    EXPECT_EQ(child->frame(), CGRect(0, 400, 300, 60));
}

TEST_F(LayoutTest, TheSafeAreaComesFromTheRootsInsets) {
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
    root->layoutIfNeeded();

    screen->setFrame({0, 0, 400, 800});  // moved, not resized: nothing marks it
    root->layoutIfNeeded();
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
    EXPECT_EQ(NSLayoutConstraint::constraintsNaming(*a).size(), 1u);
    c->setActive(false);
    EXPECT_TRUE(NSLayoutConstraint::constraintsNaming(*a).empty());

    on(anchor(b, A::top).constraint(anchor(a, A::bottom), 10));
    a->removeFromSuperview();
    a.reset();
    root->setNeedsLayout();
    root->layoutIfNeeded();  // must not touch the gone view
    EXPECT_EQ(b->frame(), CGRect(0, 0, 50, 50));
}

}  // namespace
