#pragma once
// Time in seconds since the clock started. The program runs on the steady system clock; tests
// run on a manual clock that only moves when told to, so whole timelines are exact.

#include <chrono>

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class SteadyClock : public Clock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock : public Clock {
public:
    double now() const override { return now_; }
    // Only the run loop moves it, so that everything due on the way runs at its own time.
    void set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};
