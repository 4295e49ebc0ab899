/*
 * Runs a callback from the main run loop, with one queued task at a time. Both factories end in
 * scheduleNext(), whose task calls tick(); tick() counts the tick, queues the next one when
 * repeating, then lets fire() run the block or send the selector. invalidate() ends that cycle.
 */
#include "foundation/Timer.h"

#include <algorithm>

VM_REGISTER_CLASS(Timer, NSObject) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double timeInterval,
                                             const std::shared_ptr<NSObject>& target,
                                             const std::string& selector, const Any& userInfo,
                                             bool repeats) {
    auto t = std::make_shared<Timer>();
    // A zero or negative interval would spin; the platform clamps it to a tenth of a millisecond.
    t->interval_ = std::max(timeInterval, 0.0001);
    t->repeats_ = repeats;
    t->target_ = target;
    t->selector_ = selector;
    t->userInfo_ = userInfo;
    t->start_ = RunLoop::main().now();
    t->scheduleNext();
    return t;
}

std::shared_ptr<Timer> Timer::scheduledTimer(
    double timeInterval, bool repeats, std::function<void(const std::shared_ptr<Timer>&)> block) {
    auto t = std::make_shared<Timer>();
    t->interval_ = std::max(timeInterval, 0.0001);
    t->repeats_ = repeats;
    t->block_ = std::move(block);
    t->start_ = RunLoop::main().now();
    t->scheduleNext();
    return t;
}

void Timer::scheduleNext() {
    // Counted from the start, not from the last tick: start 10, interval 0.5 and two ticks done
    // give 11.5.
    double deadline = start_ + interval_ * static_cast<double>(fired_ + 1);
    // The task owns the timer, as the run loop retains a scheduled timer.
    auto self = std::static_pointer_cast<Timer>(shared_from_this());
    task_ = RunLoop::main().schedule(deadline, [self] { self->tick(); });
}

void Timer::tick() {
    task_ = 0;
    if (!valid_) return;
    ++fired_;
    // Queued before the callback runs, so an invalidate() inside the callback finds the next task
    // in task_ and cancels it.
    if (repeats_) scheduleNext();
    fire();
}

void Timer::fire() {
    if (!valid_) return;
    auto self = std::static_pointer_cast<Timer>(shared_from_this());
    if (block_) {
        // The callback may call invalidate(), which clears block_; the copy keeps the running
        // function alive.
        auto block = block_;
        block(self);
    } else if (target_) {
        auto target = target_;
        if (!target->perform(selector_, Any(self))) {
            fatalProgramError(target->className() + " does not respond to timer selector '" +
                              selector_ + "'");
        }
    }
    // This also cancels the still pending task when a one-shot timer is fired by hand.
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (task_) RunLoop::main().cancel(task_);
    task_ = 0;
    target_.reset();
    block_ = nullptr;
}
