#pragma once
// The running process: its command line and its environment.

#include <map>
#include <string>
#include <vector>

class ProcessInfo {
  public:
    static ProcessInfo& processInfo();

    // Read afresh on every call, so a change made with setenv is seen.
    std::map<std::string, std::string> environment() const;
    // The command line the process was started with, the program first.
    const std::vector<std::string>& arguments() const { return arguments_; }

  private:
    ProcessInfo();
    std::vector<std::string> arguments_;
};
