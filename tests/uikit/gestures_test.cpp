// Gesture recognizers under a finger and the manual clock: taps, long presses shorter and
// longer than their minimum, and what the touched view still gets once a gesture takes over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Finger.h"
#include "foundation/RunLoop.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UITapGestureRecognizer.h"

// Drives gesture recognizers with a Finger over a bare root view and checks two kinds of record. A
// GestureLog, the recognizers' target, keeps the state and run loop time of each action call,
// while a TouchCounter, the touched view, counts how its touches began and finished. The fixture
// resets the clock and the recognizers before each test. A press ages when a test advances the run
// loop between down and up, so the order of those calls decides the outcome.
class GestureLog : public NSObject {
public:
    VM_CLASS(GestureLog, NSObject)
    void fired(const std::shared_ptr<UIGestureRecognizer>& r) {
        // The state is copied at the moment of the call, so the list keeps the whole sequence even
        // though the recognizer moves on to other states.
        states.push_back(r->state());
        times.push_back(RunLoop::main().now());
    }
    void buttonTapped(const Any&) { ++buttonTaps; }
    std::vector<UIGestureRecognizerState> states;
    std::vector<double> times;
    int buttonTaps = 0;
};

// Ties the action strings that the tests hand to recognizers and to addTarget to these methods; a
// string changed here must change there too.
VM_REGISTER_CLASS(GestureLog, NSObject) {
    c.action("fired:", &GestureLog::fired);
    c.action("buttonTapped:", &GestureLog::buttonTapped);
}

// Counts what reaches a view through the responder chain.
class TouchCounter : public UIView {
public:
    VM_CLASS(TouchCounter, UIView)
    void touchesBegan(const UITouchList&, const UIEvent*) override { ++began; }
    void touchesEnded(const UITouchList&, const UIEvent*) override { ++ended; }
    void touchesCancelled(const UITouchList&, const UIEvent*) override { ++cancelled; }
    int began = 0, ended = 0, cancelled = 0;
};

VM_REGISTER_CLASS(TouchCounter, UIView) {}

namespace {

using State = UIGestureRecognizerState;

class GesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        GestureRecognizers::reset();
        root = std::make_shared<UIView>(CGRect(0, 0, 390, 844));
        log = std::make_shared<GestureLog>();
    }
    std::shared_ptr<UIView> root;
    // The fixture holds the lasting reference: recognizers keep their target weakly, so a log
    // owned by nobody else would vanish before it could be called.
    std::shared_ptr<GestureLog> log;
};

TEST_F(GesturesTest, ATapOnALabelCallsItsActionOnceAndTheViewSeesItCancelled) {
    auto target = std::make_shared<TouchCounter>();
    target->setFrame({50, 50, 200, 60});
    root->addSubview(target);
    auto tap = std::make_shared<UITapGestureRecognizer>(log, "fired:");
    addGestureRecognizer(*target, tap);
    EXPECT_EQ(tap->view(), target);

    Finger(root).tap({100, 70});
    // A tap makes a single call, already in the ended state, with no began before it.
    EXPECT_EQ(log->states, std::vector<State>{State::ended});
    EXPECT_EQ(target->began, 1);
    EXPECT_EQ(target->ended, 0);
    EXPECT_EQ(target->cancelled, 1);
    // The location is in the target's own coordinates: 100 in the root less the frame's 50 leaves
    // 50.
    EXPECT_DOUBLE_EQ(tap->location(target.get()).x, 50);
}

TEST_F(GesturesTest, NoTapWhenTheFingerWandersOrLiftsElsewhere) {
    struct Case {
        const char* name;
        std::vector<CGPoint> path;
    };
    const Case cases[] = {
        {"moves 30 points and comes back", {{100, 70}, {130, 70}, {100, 70}}},
        {"lifts outside the view", {{245, 70}, {255, 70}}},
    };
    auto target = std::make_shared<TouchCounter>();
    target->setFrame({50, 50, 200, 60});
    root->addSubview(target);
    addGestureRecognizer(*target, std::make_shared<UITapGestureRecognizer>(log, "fired:"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is not cleared between cases because it has to stay empty through both of them.
        target->ended = target->cancelled = 0;
        Finger finger(root);
        finger.down(c.path.front());
        // Sends just the points between the first and the last. The first path moves to 130 and
        // lifts back at 100; the second has no moves and lifts at 255, past the view's right edge
        // at 250.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) finger.move(c.path[i]);
        finger.up(c.path.back());
        EXPECT_TRUE(log->states.empty());
        // The view gets its touch back as if there were no recognizer.
        EXPECT_EQ(target->ended, 1);
        EXPECT_EQ(target->cancelled, 0);
    }
}

TEST_F(GesturesTest, ALongPressBeginsAtItsMinimumDurationOnTheRunLoopClock) {
    struct Case {
        double hold;
        std::vector<State> expected;
    };
    // One hold below the 0.5 s minimum, one exactly on it, which already counts, and one well
    // beyond.
    const Case cases[] = {
        {0.4, {}},
        {0.5, {State::began, State::ended}},
        {2.0, {State::began, State::ended}},
    };
    auto target = std::make_shared<TouchCounter>();
    target->setFrame({50, 50, 200, 60});
    root->addSubview(target);
    auto press = std::make_shared<UILongPressGestureRecognizer>(log, "fired:");
    addGestureRecognizer(*target, press);
    EXPECT_DOUBLE_EQ(press->minimumPressDuration(), 0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold);
        log->states.clear();
        log->times.clear();
        // The clock runs on from case to case, 1.4 s after the first one alone, so times are
        // compared with the start of each press.
        double start = RunLoop::main().now();
        Finger finger(root);
        finger.down({100, 70});
        RunLoop::main().advance(c.hold);
        finger.up();
        EXPECT_EQ(log->states, c.expected);
        if (!c.expected.empty()) {
            // Even in the 2.0 s hold the action sees start + 0.5: the press begins when its time
            // is due, not when the advance is over.
            EXPECT_DOUBLE_EQ(log->times.front(), start + 0.5);
        }
        // Carries the clock past the moment the 0.4 s press would have begun had the finger stayed
        // down.
        RunLoop::main().advance(1.0);
        EXPECT_EQ(log->states.size(), c.expected.size());  // nothing late from a short press
    }
}

TEST_F(GesturesTest, ALongPressReportsMovesAfterItBeganAndFailsOnMovesBefore) {
    auto target = std::make_shared<TouchCounter>();
    target->setFrame({50, 50, 200, 60});
    root->addSubview(target);
    auto press = std::make_shared<UILongPressGestureRecognizer>(log, "fired:");
    press->setMinimumPressDuration(2.0);
    addGestureRecognizer(*target, press);

    Finger finger(root);
    finger.down({100, 70});
    RunLoop::main().advance(2.0);
    finger.move({120, 75});
    finger.move({140, 80});
    finger.up();
    // Once the press has begun, moving 20 and then 40 points from the start no longer fails it;
    // each move is one changed call.
    EXPECT_EQ(log->states,
              (std::vector<State>{State::began, State::changed, State::changed, State::ended}));

    log->states.clear();
    finger.down({100, 70});
    RunLoop::main().advance(1.0);
    finger.move({130, 70});  // past the allowable movement before the press counted
    // Three seconds have now passed since the finger went down, beyond the 2.0 s minimum, yet the
    // failed press must not begin.
    RunLoop::main().advance(2.0);
    finger.up();
    EXPECT_TRUE(log->states.empty());
    // Failing is silent: the state shows it, but the action was not called.
    EXPECT_EQ(press->state(), State::failed);
}

TEST_F(GesturesTest, ALongPressOnAButtonTakesTheTapAwayFromIt) {
    auto button = std::make_shared<UIButton>(CGRect(50, 200, 200, 50));
    root->addSubview(button);
    button->addTarget(log, "buttonTapped:", UIControlEvents::touchUpInside);
    auto press = std::make_shared<UILongPressGestureRecognizer>(log, "fired:");
    press->setMinimumPressDuration(2.0);
    addGestureRecognizer(*button, press);

    Finger finger(root);
    finger.down({100, 220});
    RunLoop::main().advance(0.3);
    finger.up();
    EXPECT_EQ(log->buttonTaps, 1);  // a short press is still a tap

    finger.down({100, 220});
    RunLoop::main().advance(2.5);
    // Checked while the finger is still down: the button loses its highlight when the press begins
    // at 2.0 s, not at the lift.
    EXPECT_FALSE(button->isHighlighted());
    finger.up();
    EXPECT_EQ(log->buttonTaps, 1);
    // Both states come from the second hold; the 0.3 s one left nothing in the log.
    EXPECT_EQ(log->states, (std::vector<State>{State::began, State::ended}));
}

TEST_F(GesturesTest, AnAncestorsRecognizerSeesTouchesOfItsSubviews) {
    auto container = std::make_shared<UIView>(CGRect(0, 0, 390, 400));
    root->addSubview(container);
    auto label = std::make_shared<UILabel>(CGRect(20, 20, 100, 30));
    // A UILabel ignores touches by default. Without this line the touch would land on the
    // container itself, and the test would no longer show a recognizer seeing a subview's touch.
    label->setUserInteractionEnabled(true);
    container->addSubview(label);
    addGestureRecognizer(*container, std::make_shared<UITapGestureRecognizer>(log, "fired:"));
    Finger(root).tap({30, 30});
    EXPECT_EQ(log->states, std::vector<State>{State::ended});
}

TEST_F(GesturesTest, RecognizersKeepTheirTargetsWeaklyAndGoWithTheirView) {
    auto target = std::make_shared<TouchCounter>();
    target->setFrame({50, 50, 200, 60});
    root->addSubview(target);
    auto tap = std::make_shared<UITapGestureRecognizer>(log, "fired:");
    std::weak_ptr<UITapGestureRecognizer> weakTap = tap;
    addGestureRecognizer(*target, tap);
    // Drops the test's own reference, so that whatever keeps the recognizer alive from here on is
    // the view.
    tap.reset();
    ASSERT_FALSE(weakTap.expired());  // the view holds it

    std::weak_ptr<GestureLog> weakLog = log;
    // This was the last strong reference, so the log expires at once unless the recognizer kept
    // one of its own.
    log.reset();
    EXPECT_TRUE(weakLog.expired());
    Finger(root).tap({100, 70});  // nobody to call: nothing happens

    // The root and the local pointer both hold the view, so both must let go before the view, and
    // its recognizer with it, can be destroyed.
    target->removeFromSuperview();
    target.reset();
    EXPECT_TRUE(weakTap.expired());
}

TEST_F(GesturesTest, ADisabledRecognizerLeavesTheTouchToTheView) {
    auto target = std::make_shared<TouchCounter>();
    target->setFrame({50, 50, 200, 60});
    root->addSubview(target);
    auto tap = std::make_shared<UITapGestureRecognizer>(log, "fired:");
    tap->setEnabled(false);
    addGestureRecognizer(*target, tap);
    Finger(root).tap({100, 70});
    EXPECT_TRUE(log->states.empty());
    // The touch ends normally here, where an enabled tap recognizer would have had it cancelled.
    EXPECT_EQ(target->ended, 1);
}

}  // namespace
