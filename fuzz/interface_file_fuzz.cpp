// Interface files in any shape: a fault is an InterfaceFileError naming the file, never a crash
// or another exception.

#include <string>

#include "FuzzSupport.h"
#include "uikit/InterfaceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        InterfaceFile::parse(text, "Fuzzed.json");
    } catch (const InterfaceFileError& e) {
        fuzzsupport::check(std::string(e.what()).rfind("Fuzzed.json: ", 0) == 0,
                           "the message starts with the file");
    }
    return 0;
}
