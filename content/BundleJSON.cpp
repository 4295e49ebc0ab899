/*
 * Finds, reads, parses and type-checks a bundled JSON file in that order, the first step that
 * fails ending the call with an empty result.
 */
#include "content/BundleJSON.h"

#include <filesystem>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONReader.h"
#include "foundation/URL.h"

std::optional<AnyMap> loadJSONFromBundle(const std::string& name) {
    auto path = Bundle::main().path(name, "json");
    if (!path) return std::nullopt;
    Console::print(*path);
    std::string data;
    if (!FileSystem::readFile(URL::fileURL(*path).path(), data)) {
        Console::print(*path + ": cannot be read");
        return std::nullopt;
    }
    JSONReadError error;
    auto value = JSONReader::read(data, std::filesystem::path(*path).filename().string(), &error);
    if (!value) {
        Console::print(error.description());
        return std::nullopt;
    }
    if (!value->isMap()) {
        Console::print(*path + ": the top level must be a JSON object");
        return std::nullopt;
    }
    // The isMap check above is what allows this dereference; an empty object passes it and comes
    // back as an empty map, distinct from none.
    return *value->asMap();
}
