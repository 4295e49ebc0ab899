#pragma once
// The main dispatch queue: blocks run on the main run loop, in order, at or after their deadline.

#include <functional>

// A deadline on the main run loop's clock, in seconds.
struct DispatchTime {
    double seconds = 0;
    static DispatchTime now();
    DispatchTime operator+(double delta) const { return {seconds + delta}; }
};

class DispatchQueue {
public:
    static DispatchQueue& main();
    // Safe from any thread.
    void async(std::function<void()> block);
    // Main thread only.
    void asyncAfter(DispatchTime deadline, std::function<void()> block);

private:
    DispatchQueue() = default;
};
