#pragma once
// A timer on the main run loop. While valid, the run loop holds the timer and the timer holds
// its target strongly; invalidate() lets both go. A repeating timer fires at exact multiples of
// its interval from the moment it was scheduled, so ticks never drift.

#include <functional>
#include <memory>
#include <string>

#include "foundation/NSObject.h"
#include "foundation/RunLoop.h"

class Timer : public NSObject {
public:
    VM_CLASS(Timer, NSObject)

    static std::shared_ptr<Timer> scheduledTimer(double timeInterval,
                                                 const std::shared_ptr<NSObject>& target,
                                                 const std::string& selector, const Any& userInfo,
                                                 bool repeats);
    static std::shared_ptr<Timer> scheduledTimer(
        double timeInterval, bool repeats,
        std::function<void(const std::shared_ptr<Timer>&)> block);

    void invalidate();
    bool isValid() const { return valid_; }
    // Fires now, outside the schedule; a non-repeating timer is then invalidated.
    void fire();
    double timeInterval() const { return interval_; }
    const Any& userInfo() const { return userInfo_; }

private:
    void scheduleNext();
    void tick();

    double interval_ = 0;
    bool repeats_ = false;
    bool valid_ = true;
    double start_ = 0;
    long long fired_ = 0;
    std::shared_ptr<NSObject> target_;  // strong until invalidated
    std::string selector_;
    Any userInfo_;
    std::function<void(const std::shared_ptr<Timer>&)> block_;
    RunLoop::TaskId task_ = 0;
};
