// The settings store reading any file: it never crashes, a file it cannot use is moved aside,
// and what it then writes it reads back the same.

#include "FuzzSupport.h"
#include "foundation/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto folder = fuzzsupport::freshFolder("settings");
    const std::string path = (folder / "settings.json").string();
    fuzzsupport::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    UserDefaults store(path);
    store.setBool(true, "fuzzed");
    UserDefaults again(path);
    fuzzsupport::check(Any(again.dictionaryRepresentation()).toJSON() ==
                           Any(store.dictionaryRepresentation()).toJSON(),
                       "a written store reads back the same");
    return 0;
}
