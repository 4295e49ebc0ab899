#include "content/BundleJSON.h"

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONSerialization.h"
#include "foundation/URL.h"

std::optional<AnyMap> loadJSONFromBundle(const std::string& name) {
    auto path = Bundle::main().path(name, "json");
    if (!path) return std::nullopt;
    Console::print(*path);
    std::string data;
    if (!FileSystem::readFile(URL::fileURL(*path).path(), data)) return std::nullopt;
    auto value = JSONSerialization::jsonObject(data);
    if (!value || !value->isMap()) return std::nullopt;
    return *value->asMap();
}
