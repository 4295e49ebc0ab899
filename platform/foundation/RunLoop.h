#pragma once
// The main run loop: one thread, one ordered list of timed tasks, and per-turn work (events,
// animations, layout, drawing). A still screen has no tasks and the loop sleeps.
//
// Tasks run in deadline order; tasks with the same deadline run in the order they were
// scheduled. advance(seconds) on the manual clock stops at every deadline on the way, so each
// task sees the clock at its own time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/Clock.h"

class RunLoop {
public:
    using TaskId = uint64_t;
    using Task = std::function<void()>;

    static RunLoop& main();

    const Clock& clock() const { return *clock_; }
    double now() const { return clock_->now(); }

    TaskId schedule(double deadline, Task task);
    void cancel(TaskId id);
    bool hasPendingTasks() const { return !tasks_.empty(); }
    std::optional<double> nextDeadline() const;

    // Safe from any thread: the task runs on the main thread on the next turn.
    void postFromAnyThread(Task task);

    // Work done once on every turn after the due tasks (animations, layout, drawing).
    int addTurnObserver(std::function<void()> observer);
    void removeTurnObserver(int token);

    // How the loop waits for the next deadline or event: the program's backend sleeps on its
    // event queue; timeout none means wait for an event only.
    void setWaiter(std::function<void(std::optional<double> timeoutSeconds)> waiter);
    // How another thread wakes a waiting loop.
    void setWaker(std::function<void()> waker);

    // One turn: posted work, due tasks, then the turn observers.
    void turn();
    // Manual clock: moves time forward by seconds, running everything due on the way.
    void advance(double seconds);
    // Turns until nothing is due now and no posted work waits (time does not move).
    void runUntilIdle();
    // Waits in real time (for other threads' completions) until the predicate holds or the
    // timeout passes; runs posted work and due tasks meanwhile. True when the predicate held.
    bool runUntil(const std::function<bool()>& predicate, double realTimeoutSeconds);
    // The program's loop: turns and waits until stop().
    void run();
    void stop() { stopped_ = true; }

    // Drops every task and observer (between tests) and goes back to a fresh manual clock.
    void reset();

private:
    RunLoop();
    void runDueTasks();
    void drainPosted();

    std::shared_ptr<Clock> clock_;
    struct Key {
        double deadline;
        TaskId id;
        bool operator<(const Key& o) const {
            return deadline < o.deadline || (deadline == o.deadline && id < o.id);
        }
    };
    std::map<Key, Task> tasks_;
    std::map<TaskId, double> deadlines_;
    TaskId nextId_ = 1;
    std::map<int, std::function<void()>> turnObservers_;
    int nextObserver_ = 1;
    std::function<void(std::optional<double>)> waiter_;
    std::function<void()> waker_;
    std::mutex postedMutex_;
    std::vector<Task> posted_;
    bool stopped_ = false;
};
