#pragma once
// Reads a JSON resource of the main bundle.

#include <optional>
#include <string>

#include "foundation/Any.h"

// The top-level object of "<name>.json" in the main bundle. None when there is no such resource,
// it cannot be read, it is not JSON (nested too deep included), or its top level is not an object.
// The path of a found file is printed to the console, and a second line says what was wrong with
// it and where (file, line and column).
std::optional<AnyMap> loadJSONFromBundle(const std::string& name);
