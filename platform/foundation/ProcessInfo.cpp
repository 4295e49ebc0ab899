/*
 * Splits each environ entry at its first '=', so "A=b=c" gives A the value "b=c"; entries without
 * '=' are skipped and the first of duplicate names wins.
 */
#include "foundation/ProcessInfo.h"

extern char** environ;

ProcessInfo& ProcessInfo::processInfo() {
    static ProcessInfo info;
    return info;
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
