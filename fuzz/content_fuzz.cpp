// The category content file in any shape: loading never crashes, and a file it refuses is named
// on the console with the place of the fault.

#include "FuzzSupport.h"
#include "content/CategoryStore.h"
#include "foundation/Bundle.h"
#include "foundation/JSONReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bundle = fuzzsupport::freshFolder("content-bundle");
    std::filesystem::create_directories(bundle / "content");
    fuzzsupport::writeFile(bundle / "content" / "NEW_Velmoras_Categories.json",
                           std::string(reinterpret_cast<const char*>(data), size));
    Bundle::setMainBundlePath(bundle.string());
    CategoryStore store;
    store.loadCategories();
    auto parsed = JSONReader::read(std::string(reinterpret_cast<const char*>(data), size), "f");
    const bool refused = !parsed || !parsed->isMap();
    // The path of the file, then (for a refused one) what was wrong with it and where.
    fuzzsupport::check(Console::lines().size() == (refused ? 2u : 1u), "a refused file is named");
    return 0;
}
