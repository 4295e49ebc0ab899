/*
 * Checks and splits the text of a URL, and builds file URLs from local paths. fromString() first
 * scans the whole text for forbidden characters, then finds scheme, authority, path and query from
 * left to right, storing each as offsets into the unchanged text. The accessors cut their parts
 * out of that text on request, and path() relies on the escapes having been checked. fileURL()
 * escapes its path and goes through the same parser.
 */
#include "foundation/URL.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

bool isSchemeStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}
bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
// Only meaningful for characters isHex() accepts: '7' gives 7, and both 'f' and 'F' give 15.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// The characters no URL carries unescaped: blanks and controls, non-ASCII bytes, and the
// delimiters and "unwise" characters of the URI grammar. Square brackets are handled apart:
// they may only wrap an IPv6 host.
bool isForbidden(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
        case '<':
        case '>':
        case '"':
        case '{':
        case '}':
        case '|':
        case '\\':
        case '^':
        case '`':
            return true;
        default:
            return false;
    }
}

// Leaves out '%', '?' and '#', so that in a file name they are escaped instead of being read as an
// escape, a query or a fragment.
bool isPathSafe(unsigned char c) {
    return std::isalnum(c) != 0 ||
           std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) !=
               std::string_view::npos;
}

}  // namespace

std::optional<URL> URL::fromString(const std::string& string) {
    if (string.empty()) return std::nullopt;
    const long n = static_cast<long>(string.size());
    bool seenFragment = false;
    for (long i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(string[static_cast<size_t>(i)]);
        if (isForbidden(c)) return std::nullopt;
        if (c == '%') {
            // Both digits must lie inside the text, so "a%4" is refused while "a%41" passes.
            if (i + 2 >= n || !isHex(string[static_cast<size_t>(i + 1)]) ||
                !isHex(string[static_cast<size_t>(i + 2)])) {
                return std::nullopt;
            }
        }
        if (c == '#') {
            if (seenFragment) return std::nullopt;
            seenFragment = true;
        }
    }

    URL url;
    url.text_ = string;
    const auto at = [&](long i) { return string[static_cast<size_t>(i)]; };
    // Gives n when no stop character is found, so callers can use the result as an end offset or
    // compare it with n for "not found".
    const auto findFrom = [&](long from, std::string_view stops) {
        long i = from;
        while (i < n && stops.find(at(i)) == std::string_view::npos) ++i;
        return i;
    };
    const long fragmentStart = findFrom(0, "#");

    long pos = 0;
    // A scheme is letters and a few signs before the first ':', ahead of any '/', '?' or '#'.
    long colon = findFrom(0, ":/?#");
    // In "a/b:c" the search stops at the '/', so the text has no scheme and is all path; "1a:b" is
    // likewise a path because a scheme must start with a letter.
    if (colon < n && colon > 0 && at(colon) == ':' && isSchemeStart(at(0))) {
        bool ok = true;
        for (long i = 1; i < colon; ++i) ok = ok && isSchemeChar(at(i));
        if (ok) {
            url.scheme_ = {0, colon};
            pos = colon + 1;
        }
    }

    long authorityEnd = pos;
    if (pos + 1 < n && at(pos) == '/' && at(pos + 1) == '/') {
        const long authorityStart = pos + 2;
        authorityEnd = findFrom(authorityStart, "/?#");
        long hostStart = authorityStart;
        for (long i = authorityStart; i < authorityEnd; ++i) {
            // The last '@' wins, so everything before it counts as user information.
            if (at(i) == '@') hostStart = i + 1;
        }
        const bool bracketed = hostStart < authorityEnd && at(hostStart) == '[';
        long close = -1;
        if (bracketed) {
            close = hostStart + 1;
            while (close < authorityEnd && at(close) != ']') ++close;
            if (close == authorityEnd) return std::nullopt;
            // After the closing bracket only a port may follow: "[::1]:80" is accepted with host
            // "::1", "[::1]x" is refused.
            if (close + 1 < authorityEnd && at(close + 1) != ':') return std::nullopt;
            url.host_ = {hostStart + 1, close};
        } else {
            url.host_ = {hostStart, findFrom(hostStart, ":/?#")};
        }
        for (long i = authorityStart; i < authorityEnd; ++i) {
            const bool bracket = at(i) == '[' || at(i) == ']';
            if (bracket && !(bracketed && (i == hostStart || i == close))) return std::nullopt;
        }
        if (url.host_.begin == url.host_.end) url.host_ = {};
    }

    // Stopping at '#' too keeps a '?' inside the fragment from starting a query: "a#b?c" has path
    // "a" and no query.
    const long queryMark = findFrom(authorityEnd, "?#");
    for (long i = authorityEnd; i < n; ++i) {
        if (at(i) == '[' || at(i) == ']') return std::nullopt;
    }
    url.path_ = {authorityEnd, queryMark};
    if (queryMark < n && at(queryMark) == '?') url.query_ = {queryMark + 1, fragmentStart};
    return url;
}

URL URL::fileURL(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code ec;
        // If the current folder cannot be read, the path is taken from the root.
        auto cwd = std::filesystem::current_path(ec);
        absolute = ((ec ? std::filesystem::path("/") : cwd) / path).string();
    }
    std::string escaped;
    static constexpr char digits[] = "0123456789ABCDEF";
    for (char ch : absolute) {
        auto c = static_cast<unsigned char>(ch);
        if (isPathSafe(c)) {
            escaped += ch;
        } else {
            // One byte becomes '%' and two digits, high half first: a space (0x20) becomes "%20".
            escaped += '%';
            escaped += digits[c >> 4];
            escaped += digits[c & 0xF];
        }
    }
    // Escaping leaves only characters that always parse.
    return *fromString("file://" + escaped);
}

std::string URL::part(Span span) const {
    if (!span.present()) return {};
    return text_.substr(static_cast<size_t>(span.begin),
                        static_cast<size_t>(span.end - span.begin));
}

std::optional<std::string> URL::scheme() const {
    if (!scheme_.present()) return std::nullopt;
    return part(scheme_);
}

std::optional<std::string> URL::host() const {
    if (!host_.present()) return std::nullopt;
    return part(host_);
}

std::string URL::path() const {
    std::string raw = part(path_);
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Escapes were checked when the URL was made.
        if (raw[i] == '%') {
            out += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            // With the loop's own step this passes the whole escape. Decoded output is not read
            // again, so "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

std::optional<std::string> URL::query() const {
    // "a?" has a present but empty query and gives an empty string; "a" gives none.
    if (!query_.present()) return std::nullopt;
    return part(query_);
}

bool URL::isFileURL() const {
    auto s = scheme();
    if (!s || s->size() != 4) return false;
    std::string lower;
    // The scheme is kept as written, so case is folded here and "FILE:" counts as well.
    for (char c : *s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "file";
}
