/*
 * Parses through Any::fromJSON and lets only maps and lists pass.
 */
#include "foundation/JSONSerialization.h"

std::optional<Any> JSONSerialization::jsonObject(const std::string& with) {
    auto value = Any::fromJSON(with);
    if (!value || !(value->isMap() || value->isList())) return std::nullopt;
    return value;
}
