/*
 * Builds small view trees and checks who owns whom, sibling order, geometry, hit testing, layout,
 * render marks and the path of touches. Views carry tags, so order and hits can be compared as
 * plain numbers or strings. Each test makes its own tree and shares no state with the others.
 * CountingView writes its tag to a log whenever it is laid out, which lets the layout test read
 * back both the order of the calls and which views were left out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "uikit/UIColor.h"
#include "uikit/UITouch.h"
#include "uikit/UIView.h"

namespace {

std::shared_ptr<UIView> makeView(CGRect frame, int tag) {
    auto v = std::make_shared<UIView>(frame);
    v->setTag(tag);
    return v;
}

// Rotations go through sine and cosine, which leave tiny remainders, so points are compared within
// 1e-9 and not exactly.
void expectNear(CGPoint a, CGPoint b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(ViewTest, SubviewsAreOwnedAndTheSuperviewIsWeak) {
    auto root = makeView({0, 0, 100, 100}, 1);
    auto other = makeView({0, 0, 100, 100}, 2);
    // Watches the child without owning it: once the inner block ends, a strong reference can only
    // come from the tree.
    std::weak_ptr<UIView> weakChild;
    {
        auto child = makeView({0, 0, 10, 10}, 3);
        weakChild = child;
        root->addSubview(child);
    }
    ASSERT_FALSE(weakChild.expired());  // the superview keeps it
    auto child = weakChild.lock();
    EXPECT_EQ(child->superview(), root);
    other->addSubview(child);  // moves it
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_EQ(child->superview(), other);
    EXPECT_EQ(other->viewWithTag(3), child);
    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    other->addSubview(child);
    // This drops the last strong reference to the superview, while the local pointer keeps the
    // child alive to be asked.
    other.reset();  // a superview that goes away leaves its subviews without one
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(ViewTest, SubviewOrderChanges) {
    auto root = makeView({0, 0, 10, 10}, 0);
    auto a = makeView({}, 1), b = makeView({}, 2), c = makeView({}, 3);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    // Spells the subviews' tags from back to front, index 0 being the back.
    auto tags = [&] {
        std::string s;
        for (auto& v : root->subviews()) s += std::to_string(v->tag());
        return s;
    };
    EXPECT_EQ(tags(), "312");
    root->bringSubviewToFront(c);
    EXPECT_EQ(tags(), "123");
    // Puts a directly in front of c. A view that is already a subview is moved, not doubled: 1,2,3
    // becomes 2,3,1.
    root->insertSubview(a, c, true);
    EXPECT_EQ(tags(), "231");
    root->sendSubviewToBack(a);
    EXPECT_EQ(tags(), "123");
    root->insertSubview(b, 99);  // past the end: to the front
    EXPECT_EQ(tags(), "132");
}

TEST(ViewDeathTest, AddingAViewBelowItselfIsAProgramFault) {
    auto root = makeView({0, 0, 10, 10}, 0);
    auto child = makeView({0, 0, 5, 5}, 1);
    root->addSubview(child);
    // The death check runs the statement in a child process, so the tree here stays as it was for
    // the next check. Adding the root below its own child would close a ring.
    EXPECT_DEATH(child->addSubview(root), "cannot be added");
    EXPECT_DEATH(root->addSubview(root), "cannot be added");
}

TEST(ViewTest, FrameCentreBoundsAndTransformAgree) {
    auto v = std::make_shared<UIView>(CGRect(10, 20, 100, 40));
    // The centre is 10 + 100/2 = 60 across and 20 + 40/2 = 40 down.
    EXPECT_EQ(v->center(), (CGPoint{60, 40}));
    EXPECT_EQ(v->bounds(), CGRect(0, 0, 100, 40));
    // Doubling 100x40 about the centre (60, 40) gives 200x80, so the frame starts at 60 - 100 =
    // -40 and 40 - 40 = 0.
    v->setTransform(CGAffineTransform::makeScale(2, 2));
    // The frame grows about the centre; the bounds do not change.
    EXPECT_EQ(v->frame(), CGRect(-40, 0, 200, 80));
    EXPECT_EQ(v->bounds().size, (CGSize{100, 40}));
    // The new transform replaces the scale and is not combined with it: the quarter turn swaps
    // 100x40 to 40x100, not to 80x200.
    v->setTransform(CGAffineTransform::makeRotation(M_PI / 2));
    EXPECT_NEAR(v->frame().width(), 40, 1e-9);
    EXPECT_NEAR(v->frame().height(), 100, 1e-9);
}

TEST(ViewTest, ConvertGoesThroughBoundsOriginsAndTransforms) {
    auto root = makeView({0, 0, 400, 400}, 0);
    auto scroller = makeView({50, 50, 200, 200}, 1);
    // The bounds origin is subtracted on the way up: the item's corner (10, 40) becomes (10, 10)
    // in the scroller's frame, and adding (50, 50) gives (60, 60) in the root.
    scroller->setBounds({0, 30, 200, 200});  // scrolled down by 30
    auto item = makeView({10, 40, 20, 20}, 2);
    auto turned = makeView({100, 100, 40, 20}, 3);
    // The corner lies (-20, -10) from the centre. A quarter turn maps (x, y) to (-y, x), giving
    // (10, -20), hence (130, 90) in the root.
    turned->setTransform(CGAffineTransform::makeRotation(M_PI / 2));
    root->addSubview(scroller);
    scroller->addSubview(item);
    root->addSubview(turned);

    expectNear(item->convert(CGPoint{0, 0}, root.get()), {60, 60});
    expectNear(item->convert(CGPoint{0, 0}, nullptr), {60, 60});
    expectNear(root->convert(CGPoint{60, 60}, item.get()), {0, 0});
    expectNear(item->convertFrom(CGPoint{60, 60}, nullptr), {0, 0});
    // The rotated view's top-left corner turns about its centre (120, 110).
    expectNear(turned->convert(CGPoint{0, 0}, root.get()), {130, 90});
    // There and back between views in different branches, one of them rotated and the other
    // scrolled, must return the same point.
    expectNear(item->convert(turned->convert(CGPoint{3, 4}, item.get()), turned.get()), {3, 4});
    EXPECT_EQ(item->convert(CGRect(0, 0, 20, 20), root.get()), CGRect(60, 60, 20, 20));
}

TEST(ViewTest, HitTestingSkipsHiddenTransparentAndNonInteractiveViews) {
    // root 0..300; panel at 0..200 with a button inside; an overlay on top of part of the panel.
    struct Case {
        const char* what;
        // Applied to a freshly built tree just before the hit test, so one case cannot affect the
        // next.
        std::function<void(UIView& panel, UIView& button, UIView& overlay)> change;
        CGPoint at;
        int expectedTag;  // -1: nothing
    };
    std::vector<Case> cases = {
        {"the deepest view", [](UIView&, UIView&, UIView&) {}, {20, 20}, 3},
        {"the frontmost sibling", [](UIView&, UIView&, UIView&) {}, {150, 150}, 4},
        {"a hidden overlay lets the touch through",
         [](UIView&, UIView&, UIView& o) { o.setHidden(true); },
         {150, 150},
         2},
        {"a nearly transparent overlay too",
         [](UIView&, UIView&, UIView& o) { o.setAlpha(0.005); },
         {150, 150},
         2},
        {"a non-interactive panel takes its button with it",
         [](UIView& p, UIView&, UIView&) { p.setUserInteractionEnabled(false); },
         {20, 20},
         1},
        {"a hidden panel hides its subviews",
         [](UIView& p, UIView&, UIView&) { p.setHidden(true); },
         {20, 20},
         1},
        {"a subview sticking out of its superview is not reached",
         [](UIView&, UIView& b, UIView&) {
             // The button now spans x 180 to 240 while the panel ends at 200. The point at 230 is
             // inside the button but outside the panel, so the root answers.
             b.setFrame({180, 10, 60, 20});
         },
         {230, 15},
         1},
        {"outside the root", [](UIView&, UIView&, UIView&) {}, {300, 10}, -1},
    };
    for (const auto& c : cases) {
        auto root = makeView({0, 0, 300, 300}, 1);
        auto panel = makeView({0, 0, 200, 200}, 2);
        auto button = makeView({10, 10, 50, 30}, 3);
        auto overlay = makeView({100, 100, 200, 200}, 4);
        root->addSubview(panel);
        panel->addSubview(button);
        // Added after the panel, the overlay is in front of it and wins where they overlap, from
        // 100 to 200 both ways.
        root->addSubview(overlay);
        c.change(*panel, *button, *overlay);
        // An empty result becomes -1 below. The point x = 300 misses because the right edge of a
        // 300 wide root is not part of it.
        auto hit = root->hitTest(c.at);
        EXPECT_EQ(hit ? hit->tag() : -1, c.expectedTag) << c.what;
    }
}

// The log must be set before the first layout, as layoutSubviews writes through the pointer
// without checking it.
struct CountingView : UIView {
    VM_CLASS(CountingView, UIView)
    std::vector<std::string>* log = nullptr;
    void layoutSubviews() override {
        UIView::layoutSubviews();
        log->push_back(std::to_string(tag()));
    }
};

}  // namespace

VM_REGISTER_CLASS(CountingView, UIView) {}

namespace {

TEST(ViewTest, LayoutRunsTopDownOnMarkedViewsOnly) {
    std::vector<std::string> log;
    auto make = [&](int tag) {
        auto v = std::make_shared<CountingView>();
        v->setTag(tag);
        v->log = &log;
        return v;
    };
    auto root = make(1), a = make(2), b = make(3);
    root->addSubview(a);
    a->addSubview(b);
    // Starting at the leaf still logs 1, 2, 3: the pass climbs to the root first and then goes
    // down, superview before subview.
    b->layoutIfNeeded();  // from any view of the tree
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
    log.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    b->setFrame({0, 0, 10, 10});  // a new size asks for layout
    b->setCenter({50, 50});       // a move does not
    // Only the resized view runs again; its ancestors are not laid out a second time just because
    // a view below them was marked.
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"3"}));
}

TEST(ViewTest, ChangesMarkTheWayToTheRootForTheRenderer) {
    auto root = makeView({0, 0, 10, 10}, 0);
    auto child = makeView({0, 0, 5, 5}, 1);
    root->addSubview(child);
    // Starts from a cleared mark, so that what the root reports next comes from the change made on
    // its child.
    root->clearChangesToRender();
    EXPECT_FALSE(root->hasChangesToRender());
    child->setTag(7);  // not visual
    child->setBackgroundColor(UIColor::white());
    EXPECT_TRUE(root->hasChangesToRender());
    root->clearChangesToRender();
    // The child is no longer in the tree afterwards, so the removal has to mark the superview it
    // left.
    child->removeFromSuperview();
    EXPECT_TRUE(root->hasChangesToRender());
}

TEST(ViewTest, TouchesTravelUpTheResponderChain) {
    // A responder that is not a view; it stands at the end of the chain and counts what arrives.
    struct Catcher : UIResponder {
        int began = 0;
        void touchesBegan(const UITouchList&, const UIEvent*) override { ++began; }
    };
    auto owner = std::make_shared<Catcher>();
    auto root = makeView({0, 0, 10, 10}, 0);
    auto child = makeView({0, 0, 5, 5}, 1);
    root->addSubview(child);
    root->setOwningResponder(owner);
    EXPECT_EQ(child->next(), root);
    auto touch = std::make_shared<UITouch>();
    touch->setView(child);
    touch->update(UITouchPhase::began, {2, 3}, 0);
    // Neither view handles the touch, so it passes from child to root and on to the root's owning
    // responder.
    child->touchesBegan({touch}, nullptr);
    EXPECT_EQ(owner->began, 1);
    expectNear(touch->location(child.get()), {2, 3});
}

}  // namespace
