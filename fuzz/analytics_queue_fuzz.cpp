// The analytics queue as a kill or another program may have left it: any queue text behind any
// acknowledged mark. Counting never crashes, and an event logged after it is always queued.
// Input: up to the first NUL byte, the mark's text; after it, the queue's bytes.

#include <string>

#include "FuzzSupport.h"
#include "hosted/Analytics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto folder = fuzzsupport::freshFolder("analytics");
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto nul = input.find('\0');
    const std::string mark =
        nul == std::string::npos ? "" : input.substr(0, std::min<size_t>(nul, 64));
    const std::string queue = nul == std::string::npos ? input : input.substr(nul + 1);
    const std::string queuePath = Analytics::queuePath(folder.string());
    fuzzsupport::writeFile(queuePath, queue);
    fuzzsupport::writeFile(Analytics::markPath(folder.string()), mark);
    Analytics::Options options;
    options.folder = folder.string();
    Analytics analytics(options);
    size_t before = analytics.queuedCount();
    analytics.log("fuzzed", {{"n", 1}});
    fuzzsupport::check(analytics.queuedCount() >= before + 1, "a logged event is queued");
    return 0;
}
