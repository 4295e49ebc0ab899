/*
 * Runs timed tasks, work posted by other threads and per-turn observers. Posted work becomes
 * ordinary tasks in drainPosted(), so runDueTasks() is the one place tasks run; run(), advance()
 * and runUntilIdle() are different ways of repeating turn(). tasks_ orders the work and deadlines_
 * finds an entry by id, so both must change together. postedMutex_ guards posted_ alone, so
 * schedule() and cancel() belong on the loop's thread.
 */
#include "foundation/RunLoop.h"

#include <chrono>
#include <thread>

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : clock_(std::make_shared<SteadyClock>()) {}

RunLoop::TaskId RunLoop::schedule(double deadline, Task task) {
    // The growing id breaks ties in Key: deadlines 2, 1, 2 given ids 1, 2, 3 run in the order 2,
    // 1, 3.
    TaskId id = nextId_++;
    tasks_.emplace(Key{deadline, id}, std::move(task));
    deadlines_[id] = deadline;
    return id;
}

void RunLoop::cancel(TaskId id) {
    auto it = deadlines_.find(id);
    // A task that has already run or been cancelled is no longer listed, so cancelling it does
    // nothing.
    if (it == deadlines_.end()) return;
    tasks_.erase(Key{it->second, id});
    deadlines_.erase(it);
}

std::optional<double> RunLoop::nextDeadline() const {
    if (tasks_.empty()) return std::nullopt;
    return tasks_.begin()->first.deadline;
}

void RunLoop::postFromAnyThread(Task task) {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    if (waker_) waker_();
}

int RunLoop::addTurnObserver(std::function<void()> observer) {
    int token = nextObserver_++;
    turnObservers_[token] = std::move(observer);
    return token;
}

void RunLoop::removeTurnObserver(int token) {
    turnObservers_.erase(token);
}

void RunLoop::setWaiter(std::function<void(std::optional<double>)> waiter) {
    waiter_ = std::move(waiter);
}

void RunLoop::setWaker(std::function<void()> waker) {
    waker_ = std::move(waker);
}

void RunLoop::drainPosted() {
    std::vector<Task> work;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        work.swap(posted_);
    }
    // Posted work joins the queue at the current time, behind what is already due, so it keeps
    // the order of main-queue blocks.
    for (auto& task : work) schedule(now(), std::move(task));
}

void RunLoop::runDueTasks() {
    const double t = now();
    while (!tasks_.empty() && tasks_.begin()->first.deadline <= t) {
        // Taken out before it runs, so the task can schedule or cancel others, or cancel its own
        // id, without disturbing this loop. A task it schedules at or before t still runs in this
        // pass.
        auto node = tasks_.extract(tasks_.begin());
        deadlines_.erase(node.key().id);
        node.mapped()();
    }
}

void RunLoop::turn() {
    drainPosted();
    runDueTasks();
    // Observers may be removed by each other; iterate over a snapshot of tokens.
    std::vector<int> tokens;
    for (const auto& [token, fn] : turnObservers_) tokens.push_back(token);
    for (int token : tokens) {
        auto it = turnObservers_.find(token);
        if (it != turnObservers_.end()) {
            // The copy keeps the function alive if the observer removes its own token while
            // running.
            auto fn = it->second;
            fn();
        }
    }
}

void RunLoop::advance(double seconds) {
    auto manual = std::dynamic_pointer_cast<ManualClock>(clock_);
    if (!manual) {
        runUntilIdle();
        return;
    }
    const double target = manual->now() + seconds;
    runUntilIdle();
    for (;;) {
        drainPosted();
        auto next = nextDeadline();
        if (!next || *next > target) break;
        // From 10, advance(5) with tasks at 12 and 14 sets the clock to 12, 14 and finally 15. An
        // overdue deadline leaves the clock where it is rather than turning it back.
        if (*next > manual->now()) manual->set(*next);
        turn();
    }
    manual->set(target);
    turn();
}

void RunLoop::runUntilIdle() {
    // Bounded, so that a task that keeps scheduling itself for "now" cannot hang a test.
    for (int i = 0; i < 10000; ++i) {
        turn();
        bool postedEmpty;
        {
            std::lock_guard<std::mutex> lock(postedMutex_);
            postedEmpty = posted_.empty();
        }
        auto next = nextDeadline();
        if (postedEmpty && (!next || *next > now())) return;
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double realTimeoutSeconds) {
    auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    for (;;) {
        runUntilIdle();
        if (predicate()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void RunLoop::run() {
    stopped_ = false;
    while (!stopped_) {
        turn();
        // A task may have called stop() during the turn; waiting now would delay the exit.
        if (stopped_) break;
        bool postedEmpty;
        {
            std::lock_guard<std::mutex> lock(postedMutex_);
            postedEmpty = posted_.empty();
        }
        if (!postedEmpty) continue;
        std::optional<double> timeout;
        if (auto next = nextDeadline()) timeout = std::max(0.0, *next - now());
        if (timeout && *timeout == 0.0) continue;
        if (waiter_) {
            waiter_(timeout);
        } else {
            // With no task scheduled, the loop wakes every 10 ms to look for posted work.
            std::this_thread::sleep_for(std::chrono::duration<double>(timeout.value_or(0.01)));
        }
    }
}

// The id counters carry on, so an id or token kept from before the reset cannot match a newer one.
void RunLoop::reset() {
    tasks_.clear();
    deadlines_.clear();
    turnObservers_.clear();
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
    }
    waiter_ = nullptr;
    waker_ = nullptr;
    stopped_ = false;
    clock_ = std::make_shared<ManualClock>();
}
