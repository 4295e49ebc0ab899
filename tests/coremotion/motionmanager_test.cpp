/*
 * Drives the motion manager on a hand-moved clock and checks when samples arrive, where their
 * values come from and when they stop. A test starts a manager with a handler from a log, advances
 * the main run loop, and reads what the log gathered. The scripted source, the backend's sensor
 * and held keys, and the loop itself are shared between tests, so the fixture resets them before
 * each one. Samples arrive only while the loop advances, so the timing is exact and needs no real
 * waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "coremotion/CMMotionManager.h"
#include "foundation/RunLoop.h"

namespace {

struct Sample {
    double timestamp;
    // Read from the loop's clock inside the handler, so it can be compared with the timestamp the
    // sample itself carries.
    double deliveredAt;
    CMAcceleration a;
};

// What a handler saw, kept outside the manager so it outlives it.
struct Log {
    std::vector<Sample> samples;
    // The handler holds a bare pointer to this log, so the log must stay in place for as long as
    // samples can still be delivered to it.
    CMMotionManager::AccelerometerHandler handler() {
        return [this](const std::shared_ptr<CMAccelerometerData>& data,
                      const std::shared_ptr<CMMotionError>& error) {
            // A fatal check leaves the handler here, before the data is dereferenced below.
            ASSERT_TRUE(data);
            EXPECT_FALSE(error);
            samples.push_back({data->timestamp, RunLoop::main().now(), data->acceleration});
        };
    }
    std::vector<double> times() const {
        std::vector<double> out;
        for (const auto& s : samples) out.push_back(s.deliveredAt);
        return out;
    }
};

void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    // The sizes must agree before the loop indexes both lists. A failure leaves only this helper,
    // and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_DOUBLE_EQ(actual[i], expected[i]) << i;
}

}  // namespace

class MotionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        CMMotionManager::setScriptedSource(nullptr);
        backend().accelerometer.reset();
        backend().keysDown.clear();
    }
    void TearDown() override {
        CMMotionManager::setScriptedSource(nullptr);
        RunLoop::main().reset();
    }
    static HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(Backend::current()); }
    // Sets the interval before starting, so the first sample already falls one interval after the
    // current time. The caller must keep the returned pointer, since releasing the manager ends
    // its updates.
    static std::shared_ptr<CMMotionManager> started(Log& log, double interval = 0.01) {
        auto m = std::make_shared<CMMotionManager>();
        m->setAccelerometerUpdateInterval(interval);
        m->startAccelerometerUpdates(OperationQueue::current(), log.handler());
        return m;
    }
};

TEST_F(MotionManagerTest, SamplesFallOnExactMultiplesOfTheIntervalFromTheStart) {
    RunLoop::main().advance(6.0);
    Log log;
    auto m = started(log);
    RunLoop::main().advance(0.05);
    // The grid is counted from the start at 6.0, so the first sample comes at 6.01 and not at
    // once. The one due at the very end of the advance, 6.05, is included.
    expectTimes(log.times(), {6.01, 6.02, 6.03, 6.04, 6.05});
    for (const auto& s : log.samples) EXPECT_EQ(s.timestamp, s.deliveredAt);
    // Many samples later the timeline has not drifted off the grid.
    RunLoop::main().advance(0.95);
    // Five samples from the first advance and 95 from the second.
    ASSERT_EQ(log.samples.size(), 100u);
    EXPECT_DOUBLE_EQ(log.samples.back().deliveredAt, 7.0);
}

TEST_F(MotionManagerTest, IntervalsTooShortToSampleAreRaisedToTheFastestRate) {
    // NaN compares false with every number, so a plain "less than the minimum" test would let it
    // through.
    for (double bad : {0.0, -1.0, 0.001, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        RunLoop::main().reset();
        Log log;
        auto m = std::make_shared<CMMotionManager>();
        m->setAccelerometerUpdateInterval(bad);
        // Checked before advancing: an unclamped interval would never let the clock move.
        ASSERT_DOUBLE_EQ(m->accelerometerUpdateInterval(), CMMotionManager::kMinimumUpdateInterval);
        m->startAccelerometerUpdates(OperationQueue::main(), log.handler());
        RunLoop::main().advance(0.1);
        // Ten samples in 0.1 seconds means one every 0.01.
        EXPECT_EQ(log.samples.size(), 10u);
    }
}

// The order of preference is script, then sensor, then keyboard. Each case sets up some of them
// and takes a single sample, whose value shows which one answered.
TEST_F(MotionManagerTest, EachSampleComesFromTheBestSourcePresent) {
    struct Case {
        const char* name;
        std::optional<double> scripted;  // none: no scripted source
        std::optional<AccelerometerSample> sensor;
        std::set<std::string> keys;
        CMAcceleration expected;
    };
    const std::optional<double> noScript;
    const std::optional<AccelerometerSample> noSensor;
    const Case cases[] = {
        {"upright on the keyboard", noScript, noSensor, {}, {0, 0, 0}},
        {"Down held faces the floor", noScript, noSensor, {"Down"}, {0, 0, 1}},
        {"Up held faces the ceiling", noScript, noSensor, {"Up"}, {0, 0, -1}},
        {"both keys cancel out", noScript, noSensor, {"Down", "Up"}, {0, 0, 0}},
        {"other keys do not tilt", noScript, noSensor, {"Left", "Return"}, {0, 0, 0}},
        {"a real sensor beats the keyboard",
         noScript,
         AccelerometerSample{0.1, -0.2, 0.7},
         {"Up"},
         {0.1, -0.2, 0.7}},
        {"the script beats the keyboard", 0.3, noSensor, {"Down"}, {0, 0, 0.3}},
        {"the script beats a real sensor", -0.6, AccelerometerSample{0, 0, 0.9}, {}, {0, 0, -0.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunLoop::main().reset();
        backend().accelerometer = c.sensor;
        backend().keysDown = c.keys;
        CMMotionManager::setScriptedSource(nullptr);
        if (c.scripted) {
            double z = *c.scripted;
            CMMotionManager::setScriptedSource([z](double) { return CMAcceleration{0, 0, z}; });
        }
        // Only the sensor counts as hardware; a script that supplies the values does not change
        // the answer.
        EXPECT_EQ(CMMotionManager::hasHardwareAccelerometer(), c.sensor.has_value());
        Log log;
        auto m = started(log);
        RunLoop::main().advance(0.01);
        ASSERT_EQ(log.samples.size(), 1u);
        EXPECT_EQ(log.samples[0].a.x, c.expected.x);
        EXPECT_EQ(log.samples[0].a.y, c.expected.y);
        EXPECT_EQ(log.samples[0].a.z, c.expected.z);
    }
}

// Samples fall every 0.25 seconds. The one at 0.25 sees no key and the one at 0.5 sees Down. Those
// at 0.75 and 1.0 come from the script, the one at 1.25 finds the script silent and Down still
// held, and the one at 1.5 sees neither.
TEST_F(MotionManagerTest, SourcesAreAskedAgainForEverySample) {
    Log log;
    auto m = started(log, 0.25);
    RunLoop::main().advance(0.25);
    backend().keysDown = {"Down"};
    RunLoop::main().advance(0.25);
    // A tilt for a while, as the driver scripts it; once the script falls silent the
    // keyboard answers again.
    CMMotionManager::setScriptedSource([](double t) -> std::optional<CMAcceleration> {
        // The limit lies midway between the samples at 1.0 and 1.25, so rounding cannot move
        // either across it.
        if (t < 1.125) return CMAcceleration{0, 0, -0.8};
        return std::nullopt;
    });
    RunLoop::main().advance(0.75);
    backend().keysDown.clear();
    CMMotionManager::setScriptedSource(nullptr);
    RunLoop::main().advance(0.25);
    std::vector<double> z;
    for (const auto& s : log.samples) z.push_back(s.a.z);
    EXPECT_EQ(z, (std::vector<double>{0, 1, -0.8, -0.8, 1, 0}));
}

TEST_F(MotionManagerTest, ReleasingTheManagerEndsItsUpdatesAndNothingElseKeepsItAlive) {
    Log log;
    auto m = started(log);
    std::weak_ptr<CMMotionManager> weak = m;
    RunLoop::main().advance(0.02);
    // This drops the only owner. Destroying the manager must also take its next sample off the
    // loop, which the check for pending tasks confirms.
    m.reset();
    EXPECT_TRUE(weak.expired()) << "the pending sample must not own the manager";
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());
    RunLoop::main().advance(1.0);
    // Still the two samples from 0.01 and 0.02; the further second adds none.
    EXPECT_EQ(log.samples.size(), 2u);
}

TEST_F(MotionManagerTest, AManagerReleasedFromItsOwnHandlerStopsCleanly) {
    // The shape of a screen that drops its source in reaction to a sample.
    struct Screen {
        std::shared_ptr<CMMotionManager> motionManager;
        int seen = 0;
    };
    auto screen = std::make_shared<Screen>();
    screen->motionManager = std::make_shared<CMMotionManager>();
    // The screen owns the manager, whose handler owns the screen. The reset on the third sample
    // breaks that ring, and it destroys the manager while its own handler is still running.
    screen->motionManager->startAccelerometerUpdates(OperationQueue::main(),
                                                     [screen](const auto&, const auto&) {
                                                         if (++screen->seen == 3)
                                                             screen->motionManager.reset();
                                                     });
    RunLoop::main().advance(1.0);
    EXPECT_EQ(screen->seen, 3);
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());
}

TEST_F(MotionManagerTest, StopThenStartAgainBeginsANewTimelineWithTheNewHandler) {
    Log first, second;
    auto m = started(first);
    RunLoop::main().advance(0.03);
    m->stopAccelerometerUpdates();
    EXPECT_FALSE(m->isAccelerometerActive());
    // Restarting at 0.03 + 0.055 = 0.085 puts the new samples at 0.095 and 0.105. The old grid
    // would have given 0.09 and 0.1.
    RunLoop::main().advance(0.055);
    m->startAccelerometerUpdates(OperationQueue::main(), second.handler());
    EXPECT_TRUE(m->isAccelerometerActive());
    RunLoop::main().advance(0.02);
    expectTimes(first.times(), {0.01, 0.02, 0.03});
    expectTimes(second.times(), {0.095, 0.105});
    // Starting while running replaces the handler and starts the grid afresh.
    Log third;
    // The clock is at 0.109 when the third handler takes over, so its samples come at 0.119 and
    // 0.129. Had the second run survived, it would have added one at 0.115.
    RunLoop::main().advance(0.004);
    m->startAccelerometerUpdates(OperationQueue::main(), third.handler());
    RunLoop::main().advance(0.02);
    EXPECT_EQ(second.samples.size(), 2u);
    expectTimes(third.times(), {0.119, 0.129});
}

TEST_F(MotionManagerTest, TheCurrentQueueIsTheMainOneOnlyOnTheMainThread) {
    EXPECT_EQ(OperationQueue::current(), OperationQueue::main());
    // Starts out as the main queue, so that a null afterwards can only have been written by the
    // worker. The join makes the read below safe from a race.
    std::shared_ptr<OperationQueue> fromWorker = OperationQueue::main();
    std::thread([&] { fromWorker = OperationQueue::current(); }).join();
    EXPECT_EQ(fromWorker, nullptr);
}
