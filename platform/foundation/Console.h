#pragma once
// The console: what the program prints for a developer. Lines go to standard output and are
// kept with their run-loop time, so the driver and the tests can read them back.

#include <string>
#include <vector>

struct ConsoleLine {
    double time;
    std::string line;
};

class Console {
public:
    static void print(const std::string& line);
    static const std::vector<ConsoleLine>& lines();
    static void clear();
    // Tests keep standard output quiet; the lines are still recorded.
    static void setEcho(bool echo);
};
