#pragma once
// Reads a JSON resource of the main bundle.

#include <optional>
#include <string>

#include "foundation/Any.h"

// The top-level object of "<name>.json" in the main bundle. None when there is no such resource,
// it cannot be read, it is not JSON, or its top level is not an object; only the path of a found
// file is printed to the console.
std::optional<AnyMap> loadJSONFromBundle(const std::string& name);
