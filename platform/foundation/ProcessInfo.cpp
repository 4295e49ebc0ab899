#include "foundation/ProcessInfo.h"

#include "foundation/FileSystem.h"

extern char** environ;

ProcessInfo& ProcessInfo::processInfo() {
    static ProcessInfo info;
    return info;
}

ProcessInfo::ProcessInfo() {
    // The kernel keeps the command line, so no one has to hand main's arguments over.
    std::string cmdline;
    if (!FileSystem::readFile("/proc/self/cmdline", cmdline)) return;
    size_t start = 0;
    while (start < cmdline.size()) {
        size_t end = cmdline.find('\0', start);
        if (end == std::string::npos) end = cmdline.size();
        arguments_.push_back(cmdline.substr(start, end - start));
        start = end + 1;
    }
}

std::map<std::string, std::string> ProcessInfo::environment() const {
    std::map<std::string, std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string item(*entry);
        auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        out.emplace(item.substr(0, eq), item.substr(eq + 1));
    }
    return out;
}
