#pragma once
// The one road by which JSON from outside (settings, bundle files, replies, the analytics queue)
// becomes values. Parsing is iterative and refuses nesting deeper than maxDepth while it reads,
// so no file or reply, however it is built, can exhaust the stack of a later recursive step;
// numbers past the range of a double are refused too. A refusal says where: the source's name,
// the line and column, and why.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Any.h"

struct JSONReadError {
    std::string source;  // a file name or an address
    size_t line = 0;     // 1-based; 0 when the fault has no place (an empty text)
    size_t column = 0;   // 1-based, in bytes
    std::string reason;

    // "settings.json: line 3, column 7: <reason>"
    std::string description() const;
};

class JSONReader {
public:
    // Well above any file the program ships or a host sends; a deeper text is refused.
    static constexpr size_t maxDepth = 256;

    // The value of the whole text (any kind at the top), or none with the error filled in.
    static std::optional<Any> read(std::string_view text, const std::string& source,
                                   JSONReadError* error = nullptr);

    // For the readers that keep nlohmann's own tree (see JSONTree.h): the error for a parse
    // that stopped at byte offset `at`, with line and column worked out from the text.
    static JSONReadError errorAt(std::string_view text, size_t at, const std::string& source,
                                 std::string reason);
    // The byte offset of the bracket that first goes past maxDepth, or none.
    static std::optional<size_t> tooDeepAt(std::string_view text);
    static std::string tooDeepReason();
    // nlohmann's message without its own error code and position.
    static std::string reasonOf(const std::string& parserMessage);
};
