// A crash report's text, whatever it holds, becomes a request whose JSON reads back with the
// report in it: as it was when it is UTF-8.

#include <string>

#include "FuzzSupport.h"
#include "foundation/JSONReader.h"
#include "hosted/CrashReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CrashReporter::Options options;
    options.projectId = "velmoras-fuzz";
    options.appVersion = "1.0.0";
    auto body = JSONReader::read(CrashReporter::requestBody(options, "crash-1-2", text), "body");
    fuzzsupport::check(body && (*body)["report"].isText(), "the request is JSON with the report");
    if (fuzzsupport::isUTF8(text))
        fuzzsupport::check(*(*body)["report"].asText() == text, "a UTF-8 report goes as it is");
    return 0;
}
