/*
 * Checks the order and clock of the main run loop, the timers and queued blocks that run on it,
 * and the delivery of notifications. Blocks and timers wait until a test advances the loop, while
 * notifications reach their observers within the post itself. Timers and the notification center
 * call the recorder by selector name, through the actions registered for it. The loop and the
 * center are shared, so tests reset or empty them before use.
 */
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DispatchQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Timer.h"

namespace {

struct Recorder : NSObject {
    VM_CLASS(Recorder, NSObject)
    std::vector<std::string> calls;
    std::vector<double> times;
    void tick(const std::shared_ptr<Timer>& t) {
        // Inside a tick the clock stands at the tick's own deadline, not at the end of the
        // advance.
        times.push_back(RunLoop::main().now());
        calls.push_back(t->userInfo().description());
    }
    void note(const std::shared_ptr<Notification>& n) { calls.push_back(n->name); }
};

}  // namespace

// Ties the selector names to the methods; the timers and observers below pass only the names.
VM_REGISTER_CLASS(Recorder, NSObject) {
    c.action("tick:", &Recorder::tick);
    c.action("note:", &Recorder::note);
}

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(); }
    // The blocks refer to a test's local variables, so none may stay queued for a later test to
    // run.
    void TearDown() override { RunLoop::main().reset(); }
};

TEST_F(RunLoopTest, TasksRunInDeadlineOrderAndEqualDeadlinesInSchedulingOrder) {
    std::vector<std::string> order;
    auto& q = DispatchQueue::main();
    q.asyncAfter(DispatchTime::now() + 2, [&] { order.push_back("b@2"); });
    q.asyncAfter(DispatchTime::now() + 1, [&] { order.push_back("a@1"); });
    q.asyncAfter(DispatchTime::now() + 2, [&] { order.push_back("c@2"); });
    // Queued fourth but due at once, so it runs first. It still waits for the advance and does not
    // run inside async.
    q.async([&] {
        order.push_back("now");
        // A block queued from a running block joins the same advance, behind everything
        // already scheduled for its deadline (the timer below included).
        q.asyncAfter(DispatchTime::now() + 1, [&] { order.push_back("d@1 from now"); });
    });
    auto t = Timer::scheduledTimer(1.0, false, [&](const auto&) { order.push_back("timer@1"); });
    RunLoop::main().advance(1.5);
    // Three tasks share the deadline 1. The block added while running was scheduled last, so it
    // follows the timer.
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@1", "timer@1", "d@1 from now"}));
    // The clock goes from 1.5 to 2.5, past the deadline 2 of the two remaining blocks, which keep
    // their scheduling order.
    RunLoop::main().advance(1.0);
    EXPECT_EQ(order.size(), 6u);
    EXPECT_EQ(order[4], "b@2");
    EXPECT_EQ(order[5], "c@2");
    // A timer that does not repeat is no longer valid once it has fired.
    EXPECT_FALSE(t->isValid());
}

TEST_F(RunLoopTest, EachTaskSeesTheClockAtItsOwnDeadline) {
    std::vector<double> seen;
    DispatchQueue::main().asyncAfter(DispatchTime::now() + 0.25,
                                     [&] { seen.push_back(RunLoop::main().now()); });
    DispatchQueue::main().asyncAfter(DispatchTime::now() + 3,
                                     [&] { seen.push_back(RunLoop::main().now()); });
    RunLoop::main().advance(10);
    EXPECT_EQ(seen, (std::vector<double>{0.25, 3}));
    // After the last task the clock still moves on to the full span asked for.
    EXPECT_DOUBLE_EQ(RunLoop::main().now(), 10);
}

TEST_F(RunLoopTest, RepeatingTimerTicksAtExactMultiplesAndHoldsItsTargetUntilInvalidated) {
    auto rec = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> weak = rec;
    RunLoop::main().advance(0.5);
    auto timer = Timer::scheduledTimer(1.0, rec, "tick:", Any("info"), true);
    // From here the timer is the recorder's only owner.
    rec.reset();
    ASSERT_FALSE(weak.expired()) << "a scheduled timer keeps its target";
    RunLoop::main().advance(3.0);
    // Counted from the start at 0.5; the tick due exactly at 3.5, where the advance ends, is
    // included.
    EXPECT_EQ(weak.lock()->times, (std::vector<double>{1.5, 2.5, 3.5}));
    EXPECT_EQ(weak.lock()->calls[0], "info");
    timer->invalidate();
    EXPECT_TRUE(weak.expired()) << "invalidating lets the target go";
    RunLoop::main().advance(5.0);
}

TEST_F(RunLoopTest, TimerInvalidatedInsideItsOwnTickStops) {
    int ticks = 0;
    // The returned timer is not kept, so the loop alone must hold it between ticks.
    Timer::scheduledTimer(1.0, true, [&](const std::shared_ptr<Timer>& t) {
        if (++ticks == 2) t->invalidate();
    });
    RunLoop::main().advance(10);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());
}

TEST(NotificationCenterTest, DoubleRegistrationDeliversTwiceAndRemovalByNameOrAll) {
    auto& center = NotificationCenter::defaultCenter();
    center.removeAll();
    auto rec = std::make_shared<Recorder>();
    center.addObserver(rec, "note:", "a");
    center.addObserver(rec, "note:", "a");
    center.addObserver(rec, "note:", "b");
    center.post("a");
    center.post("b");
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"a", "a", "b"}));
    // Removal by name takes out both registrations for "a" and leaves "b", so the next two posts
    // add one call and bring the total from three to four.
    center.removeObserver(rec.get(), "a");
    center.post("a");
    center.post("b");
    EXPECT_EQ(rec->calls.size(), 4u);
    center.removeObserver(rec.get());
    center.post("b");
    EXPECT_EQ(rec->calls.size(), 4u);
}

TEST(NotificationCenterTest, SenderFilterAndDeadObservers) {
    auto& center = NotificationCenter::defaultCenter();
    center.removeAll();
    auto rec = std::make_shared<Recorder>();
    auto senderA = std::make_shared<NSObject>();
    auto senderB = std::make_shared<NSObject>();
    center.addObserver(rec, "note:", "x", senderA);
    // The recorder listens to senderA only, so this post does not reach it.
    center.post("x", senderB);
    center.post("x", senderA);
    EXPECT_EQ(rec->calls.size(), 1u);
    {
        // The center does not own its observers, so this one is gone at the end of the block
        // although it was never removed.
        auto gone = std::make_shared<Recorder>();
        center.addObserver(gone, "note:", "x");
    }
    center.post("x", senderA);  // a released observer is skipped, not called
    EXPECT_EQ(rec->calls.size(), 2u);
}
