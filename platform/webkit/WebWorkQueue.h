#pragma once
// One background thread for the web view's heavy work (parsing and laying pages out), taken in
// the order given. Whatever a job has to tell the main thread it posts to the main queue itself.
// At exit the thread finishes the job it is on and drops the rest.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class WebWorkQueue {
public:
    static WebWorkQueue& shared();

    WebWorkQueue();
    ~WebWorkQueue();
    WebWorkQueue(const WebWorkQueue&) = delete;
    WebWorkQueue& operator=(const WebWorkQueue&) = delete;

    void async(std::function<void()> job);
    // Blocks until every job given so far has run (tests, benchmarks).
    void waitUntilIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: started once the rest is ready
};
