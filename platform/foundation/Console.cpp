#include "foundation/Console.h"

#include <cstdio>

#include "foundation/RunLoop.h"

namespace {
std::vector<ConsoleLine>& store() {
    static std::vector<ConsoleLine> lines;
    return lines;
}
bool echoLines = true;
}  // namespace

void Console::print(const std::string& line) {
    store().push_back({RunLoop::main().now(), line});
    if (echoLines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

const std::vector<ConsoleLine>& Console::lines() { return store(); }
void Console::clear() { store().clear(); }
void Console::setEcho(bool echo) { echoLines = echo; }
