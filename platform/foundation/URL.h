#pragma once
// An address. Only text that forms a URL makes one: the game hands links from documents and
// settings straight to the opener, so anything with blanks, control or non-ASCII characters,
// characters that must be escaped, or a broken percent escape is refused here rather than
// passed on. Relative references ("terms", "?a=1") are valid, as on the phone platform.

#include <optional>
#include <string>

class URL {
public:
    // None when the text does not form a URL.
    static std::optional<URL> fromString(const std::string& string);
    // A file URL for a local path; a relative path is taken from the current folder. Characters
    // a URL cannot carry are percent-escaped, so every path gives a URL.
    static URL fileURL(const std::string& path);

    const std::string& absoluteString() const { return text_; }
    // As written; none for a relative reference.
    std::optional<std::string> scheme() const;
    // The host of the authority without user, port or IPv6 brackets; none when there is none.
    std::optional<std::string> host() const;
    // Percent escapes decoded. For a URL without authority it is everything after the scheme
    // up to the query ("mailto:a@b.c" gives "a@b.c").
    std::string path() const;
    // Still escaped, without the "?"; none when there is no "?".
    std::optional<std::string> query() const;
    bool isFileURL() const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    // Offsets into text_; -1 marks an absent part.
    struct Span {
        long begin = -1, end = -1;
        bool present() const { return begin >= 0; }
    };
    URL() = default;
    std::string part(Span span) const;

    std::string text_;
    Span scheme_, host_, path_, query_;
};
