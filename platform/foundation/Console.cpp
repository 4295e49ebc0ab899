#include "foundation/Console.h"

#include <cstdio>
#include <mutex>

#include "foundation/RunLoop.h"

namespace {
std::vector<ConsoleLine>& store() {
    static std::vector<ConsoleLine> lines;
    return lines;
}
bool echoLines = true;
// Guards the kept lines; the program prints from the main thread, this only keeps them whole.
std::mutex& linesMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

void Console::print(const std::string& line) {
    std::lock_guard<std::mutex> lock(linesMutex());
    store().push_back({RunLoop::main().now(), line});
    if (echoLines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

const std::vector<ConsoleLine>& Console::lines() {
    return store();
}
void Console::clear() {
    std::lock_guard<std::mutex> lock(linesMutex());
    store().clear();
}
void Console::setEcho(bool echo) {
    echoLines = echo;
}
