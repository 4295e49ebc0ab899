/*
 * Runs closures one at a time on a single thread, in the order they were queued. Callers append
 * under the mutex and wake the thread, which takes the front job and runs it unlocked. The queue
 * and both flags are touched only with the mutex held.
 */
#include "webkit/WebWorkQueue.h"

#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"

WebWorkQueue& WebWorkQueue::shared() {
    static WebWorkQueue queue;
    return queue;
}

WebWorkQueue::WebWorkQueue() {
    // The main queue the jobs post to must outlive this thread: made first, destroyed after.
    RunLoop::main();
    DispatchQueue::main();
    thread_ = std::thread([this] { run(); });
}

WebWorkQueue::~WebWorkQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void WebWorkQueue::async(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WebWorkQueue::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void WebWorkQueue::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set before the lock is released: the queue may already be empty while this job still
        // runs, and waitUntilIdle must not return then.
        busy_ = true;
        lock.unlock();
        job();
        job = nullptr;  // what it held goes here, off the lock
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}
