#pragma once
// Whether the console has printed a line holding the text since it was last cleared.

#include <string>

#include "foundation/Console.h"

inline bool consoleSays(const std::string& part) {
    for (const auto& l : Console::lines())
        if (l.line.find(part) != std::string::npos) return true;
    return false;
}
