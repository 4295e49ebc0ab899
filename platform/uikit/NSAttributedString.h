#pragma once
// Text with attributes over ranges. The text is UTF-8; every index, length and range is in
// UTF-16 units, as on the platform, so an emoji or a private-use symbol outside the basic plane
// counts 2. Attributes are name -> value maps; the names the drawing code reads are in Key.
//
// The runs always cover the whole text, without gaps, and neighbours with equal attributes are
// merged, so attributes(at:) also answers the longest range the attributes hold over.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSObject.h"

struct NSRange {
    size_t location = 0;
    size_t length = 0;
    size_t end() const { return location + length; }
    bool operator==(const NSRange&) const = default;
};

using NSAttributes = std::map<std::string, Any>;

class NSAttributedString : public NSObject {
public:
    VM_CLASS(NSAttributedString, NSObject)

    struct Key {
        static inline const std::string font = "NSFont";              // UIFont
        static inline const std::string foregroundColor = "NSColor";  // UIColor
        static inline const std::string strikethroughStyle =
            "NSStrikethrough";  // whole number, 0 none
        static inline const std::string paragraphStyle = "NSParagraphStyle";  // NSParagraphStyle
    };
    enum UnderlineStyle : int { none = 0, single = 1, thick = 2, double_ = 9 };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string string, const NSAttributes& attributes = {});

    const std::string& string() const { return text_; }
    size_t length() const { return lengthUtf16_; }  // UTF-16 units
    // The attributes at the UTF-16 index; effectiveRangeUtf16 (if given) receives the range they
    // hold over. An index at or past the end is a program fault, as on the platform.
    NSAttributes attributes(size_t atUtf16, NSRange* effectiveRangeUtf16 = nullptr) const;
    Any attribute(const std::string& name, size_t atUtf16,
                  NSRange* effectiveRangeUtf16 = nullptr) const;
    // The part of the text in the range, with its attributes.
    std::shared_ptr<NSAttributedString> attributedSubstring(const NSRange& fromUtf16) const;
    // Same text and equal attributes over the same ranges (object values compare by identity,
    // paragraph styles and colours by value).
    bool isEqual(const NSAttributedString& other) const;

    struct Run {
        NSRange rangeUtf16;
        NSAttributes attributes;
    };
    const std::vector<Run>& runs() const { return runs_; }
    // Byte offset in string() of a UTF-16 index (an index inside a surrogate pair counts as the
    // start of that character).
    size_t utf8Offset(size_t utf16Index) const;

protected:
    void checkRange(const NSRange& rangeUtf16, const char* operation) const;
    // Splits runs so that a run starts at the index.
    size_t splitAt(size_t utf16Index);
    void mergeRuns();
    void recomputeIndex();

    std::string text_;
    size_t lengthUtf16_ = 0;
    std::vector<Run> runs_;
    // For each code point: its byte offset and UTF-16 offset (with a sentinel at the end).
    std::vector<std::pair<size_t, size_t>> index_;
};

// Values compare as the drawing code sees them: colours and paragraph styles by value,
// other objects by identity.
bool attributeValuesEqual(const Any& a, const Any& b);
// Counts UTF-16 units of UTF-8 text; malformed bytes count one each.
size_t utf16Length(const std::string& utf8);
// The first occurrence of part in text, in UTF-16 units (NSString's range(of:)); none when it
// does not occur or is empty.
std::optional<NSRange> rangeOfStringUtf16(const std::string& text, const std::string& part);
