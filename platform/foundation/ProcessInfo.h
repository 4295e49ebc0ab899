#pragma once
// The running process's environment.

#include <map>
#include <string>

class ProcessInfo {
public:
    static ProcessInfo& processInfo();

    // Read afresh on every call, so a change made with setenv is seen.
    std::map<std::string, std::string> environment() const;

private:
    ProcessInfo() = default;
};
