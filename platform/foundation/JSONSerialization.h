#pragma once
// Parses JSON bytes into a dynamic value, the way content and documents are read: the top level
// must be an object or an array; a bare number, text, flag or null counts as a failure.

#include <optional>
#include <string>

#include "foundation/Any.h"

class JSONSerialization {
  public:
    // None when the bytes are not JSON (invalid UTF-8 included) or the top level is a scalar.
    static std::optional<Any> jsonObject(const std::string& with);
};
