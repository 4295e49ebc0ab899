#pragma once
// The accelerometer, delivered as samples in g on the main queue at the update interval.
//
// Where a sample comes from, asked afresh for every sample, first answer wins:
//   1. the scripted source, when one is set (tests and the driver) and it answers for that time;
//   2. the machine's real sensor (Backend::readAccelerometer), while it gives readings;
//   3. the keyboard: "Down" held turns the screen to the floor (z = +1), "Up" held to the
//      ceiling (z = -1), neither or both leave the device upright (z = 0); x = y = 0.
// So a desktop without a sensor still plays a round, and the game's thresholds and re-arm
// band judge a key press exactly as they judge a phone being tilted.
//
// Samples fall at exact multiples of the interval from the moment updates start, so the
// manual clock gives exact timelines. Releasing the manager ends its updates: the pending
// sample is cancelled, and nothing scheduled keeps the manager alive.

#include <functional>
#include <memory>
#include <optional>

#include "coremotion/CMAccelerometerData.h"
#include "coremotion/CMMotionError.h"
#include "coremotion/OperationQueue.h"
#include "foundation/NSObject.h"
#include "foundation/RunLoop.h"

class CMMotionManager : public NSObject {
public:
    VM_CLASS(CMMotionManager, NSObject)

    using AccelerometerHandler = std::function<void(const std::shared_ptr<CMAccelerometerData>&,
                                                    const std::shared_ptr<CMMotionError>&)>;
    // Answers for run-loop time t; none lets the next source answer.
    using ScriptedSource = std::function<std::optional<CMAcceleration>(double t)>;

    // The fastest rate the sources keep up with; shorter intervals are raised to it.
    static constexpr double kMinimumUpdateInterval = 0.01;

    CMMotionManager() = default;
    ~CMMotionManager() override;

    // Replaces any earlier scripted source; an empty function removes it.
    static void setScriptedSource(ScriptedSource source);
    // Whether the machine has a real sensor. Without one the keyboard stands in, and the
    // round screen says which keys tilt.
    static bool hasHardwareAccelerometer();

    bool isAccelerometerActive() const { return task_ != 0; }

    double accelerometerUpdateInterval() const { return interval_; }
    // Takes effect at once while updates run: the next sample is one new interval from now.
    void setAccelerometerUpdateInterval(double seconds);

    // Starts (or restarts) updates on the queue, the main one being the only one there is.
    // A null queue is a fault of the caller and stops the program.
    void startAccelerometerUpdates(const std::shared_ptr<OperationQueue>& queue,
                                   AccelerometerHandler handler);
    void stopAccelerometerUpdates();

private:
    void scheduleNextSample();
    void deliverSample();
    static CMAcceleration readAcceleration(double t);

    double interval_ = kMinimumUpdateInterval;
    AccelerometerHandler handler_;
    std::shared_ptr<OperationQueue> queue_;
    double anchor_ = 0;         // when the current run of samples started
    long long delivered_ = 0;   // samples since the anchor
    RunLoop::TaskId task_ = 0;  // the pending sample, 0 when updates are off
};
