#include "coremotion/CMMotionManager.h"

#include <cmath>

#include "backend/Backend.h"

VM_REGISTER_CLASS(CMMotionManager, NSObject) {}

namespace {
CMMotionManager::ScriptedSource& scriptedSource() {
    static CMMotionManager::ScriptedSource source;
    return source;
}
}  // namespace

CMMotionManager::~CMMotionManager() {
    stopAccelerometerUpdates();
}

void CMMotionManager::setScriptedSource(ScriptedSource source) {
    scriptedSource() = std::move(source);
}

bool CMMotionManager::hasHardwareAccelerometer() {
    return Backend::current().hasAccelerometer();
}

void CMMotionManager::setAccelerometerUpdateInterval(double seconds) {
    // Zero, negative or NaN would book every sample for the same instant and never let the
    // clock move on (NaN fails the comparison too).
    interval_ = seconds >= kMinimumUpdateInterval ? seconds : kMinimumUpdateInterval;
    if (isAccelerometerActive()) {
        RunLoop::main().cancel(task_);
        anchor_ = RunLoop::main().now();
        delivered_ = 0;
        scheduleNextSample();
    }
}

void CMMotionManager::startAccelerometerUpdates(const std::shared_ptr<OperationQueue>& queue,
                                                AccelerometerHandler handler) {
    if (!queue) fatalProgramError("startAccelerometerUpdates was given no operation queue");
    stopAccelerometerUpdates();
    queue_ = queue;
    handler_ = std::move(handler);
    anchor_ = RunLoop::main().now();
    delivered_ = 0;
    scheduleNextSample();
}

void CMMotionManager::stopAccelerometerUpdates() {
    if (task_ != 0) RunLoop::main().cancel(task_);
    task_ = 0;
    handler_ = nullptr;
    queue_ = nullptr;
}

void CMMotionManager::scheduleNextSample() {
    const double deadline = anchor_ + interval_ * static_cast<double>(delivered_ + 1);
    // The task holds the manager by plain pointer on purpose: the caller's reference alone
    // decides its lifetime, and the destructor cancels the task, so it never runs on a
    // released manager.
    task_ = RunLoop::main().schedule(deadline, [this] { deliverSample(); });
}

void CMMotionManager::deliverSample() {
    const double t = RunLoop::main().now();
    ++delivered_;
    auto data = std::make_shared<CMAccelerometerData>(readAcceleration(t), t);
    // The next sample is booked before the handler runs, and the handler is called through a
    // copy, so a handler that stops, restarts or releases this manager finds it consistent;
    // after the call nothing here is touched.
    auto handler = handler_;
    scheduleNextSample();
    if (handler) handler(data, nullptr);
}

CMAcceleration CMMotionManager::readAcceleration(double t) {
    if (const auto& scripted = scriptedSource()) {
        if (auto a = scripted(t)) return *a;
    }
    Backend& backend = Backend::current();
    if (backend.hasAccelerometer()) {
        if (auto s = backend.readAccelerometer()) return {s->x, s->y, s->z};
    }
    const bool down = backend.isKeyDown("Down");
    const bool up = backend.isKeyDown("Up");
    return {0, 0, down == up ? 0.0 : (down ? 1.0 : -1.0)};
}
