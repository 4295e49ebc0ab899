/*
 * Turns JSON text into a dynamic value or, on refusal, says where and why. nlohmann's parser
 * reports each piece to a builder, which keeps the open objects and arrays on its own stack and
 * adds each finished value to the container around it; a value finished with none open is the
 * result. After a failure, read() turns the stopping place into a line and column and trims the
 * library's message.
 */
#include "foundation/JSONReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using nlohmann::json;

// Builds the value as it is read, with a stack of its own: no recursion at any depth.
class AnyBuilder {
public:
    bool null() { return add(Any()); }
    bool boolean(bool v) { return add(Any(v)); }
    bool number_integer(json::number_integer_t v) { return add(Any(static_cast<long long>(v))); }
    bool number_unsigned(json::number_unsigned_t v) {
        // Above 9223372036854775807 the value does not fit a signed 64-bit integer and becomes a
        // double, which may round it.
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return add(Any(static_cast<double>(v)));
        return add(Any(static_cast<long long>(v)));
    }
    bool number_float(json::number_float_t v, const std::string&) { return add(Any(v)); }
    bool string(std::string& v) { return add(Any(std::move(v))); }
    bool binary(json::binary_t&) { return false; }  // never produced by the JSON reader
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string& k) {
        // The key waits in its object's frame until the value is complete. A nested container
        // pushes a frame of its own, so the key is still here when close() adds that container.
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) {
        // The parser stands just past the character where it stopped.
        failedAt = at > 0 ? at - 1 : 0;
        message = e.what();
        return false;
    }

    std::optional<Any> result;
    bool tooDeep = false;
    std::optional<std::size_t> failedAt;
    std::string message;

private:
    struct Frame {
        bool isMap;
        AnyList list;
        AnyMap map;
        std::string key;
    };

    bool add(Any value) {
        if (stack_.empty()) {
            result = std::move(value);
        } else if (Frame& top = stack_.back(); top.isMap) {
            // A repeated key keeps its last value, as most readers of JSON do.
            top.map.insert_or_assign(std::move(top.key), std::move(value));
        } else {
            top.list.push_back(std::move(value));
        }
        return true;
    }
    bool open(bool isMap) {
        // Checked before the push, so 256 levels may be open and the 257th is refused; returning
        // false ends the parse.
        if (stack_.size() >= JSONReader::maxDepth) {
            tooDeep = true;
            return false;
        }
        stack_.push_back(Frame{isMap, {}, {}, {}});
        return true;
    }
    bool close() {
        // The frame is popped before add() runs, so the finished container lands in its parent, or
        // becomes the result if it was the outermost.
        Frame top = std::move(stack_.back());
        stack_.pop_back();
        return add(top.isMap ? Any(std::move(top.map)) : Any(std::move(top.list)));
    }

    std::vector<Frame> stack_;
};

}  // namespace

std::string JSONReadError::description() const {
    std::string out = source;
    if (line > 0) out += ": line " + std::to_string(line) + ", column " + std::to_string(column);
    return out + ": " + reason;
}

std::optional<Any> JSONReader::read(std::string_view text, const std::string& source,
                                    JSONReadError* error) {
    AnyBuilder builder;
    bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    // A result alone does not prove success: text after a complete value fails the parse when the
    // result is already set.
    if (ok && builder.result && !builder.tooDeep && !builder.failedAt) return builder.result;
    if (error) {
        // The builder is not told the offset of an opening bracket, so the place of a depth
        // failure is found by scanning the text again.
        if (builder.tooDeep) {
            *error = errorAt(text, tooDeepAt(text).value_or(0), source, tooDeepReason());
        } else {
            *error = errorAt(text, builder.failedAt.value_or(text.size()), source,
                             reasonOf(builder.message));
        }
    }
    return std::nullopt;
}

JSONReadError JSONReader::errorAt(std::string_view text, size_t at, const std::string& source,
                                  std::string reason) {
    JSONReadError error;
    error.source = source;
    error.reason = std::move(reason);
    // Leaves line at 0, which makes description() omit the position, and keeps size() - 1 below
    // from wrapping around.
    if (text.empty()) return error;
    // A fault at the end of the text is placed on its last byte: in "[1", offset 2 becomes 1,
    // giving column 2.
    at = std::min(at, text.size() - 1);
    error.line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            lineStart = i + 1;
        }
    }
    error.column = at - lineStart + 1;
    return error;
}

std::optional<size_t> JSONReader::tooDeepAt(std::string_view text) {
    size_t depth = 0;
    bool inText = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Brackets inside strings do not count towards the depth, and the character after a
        // backslash is passed over, so an escaped quote does not end the string.
        if (inText) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // The same limit as in open(): the bracket that would make level 257 is the one
            // reported.
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::string JSONReader::tooDeepReason() {
    return "nested deeper than " + std::to_string(maxDepth) + " levels";
}

std::string JSONReader::reasonOf(const std::string& parserMessage) {
    std::string reason = parserMessage;
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (reason.rfind("[json.exception.", 0) == 0) {
        if (auto end = reason.find("] "); end != std::string::npos) reason.erase(0, end + 2);
    }
    // The position is cut because errorAt() supplies its own. A message without this prefix, such
    // as one about number overflow, keeps the rest of its text.
    if (reason.rfind("parse error", 0) == 0) {
        if (auto colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
    }
    return reason;
}
