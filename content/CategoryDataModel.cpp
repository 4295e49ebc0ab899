/*
 * Builds a category record, deriving the title and the picture name from raw keys by the same
 * clean-up: lock markers out first, outer blanks second.
 */
#include "content/CategoryDataModel.h"

#include <string_view>

namespace {

void removeAll(std::string& text, std::string_view marker) {
    // The search resumes at the cut, so adjacent markers all go, but one formed across the cut
    // stays: "((Locked)Locked)" ends as "(Locked)".
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.erase(at, marker.size());
    }
}

// The length of the white-space or line-break character at the start (or end) of the text,
// or 0. Unicode's separators count as well as ASCII's, since a key may come from any editor.
size_t blankAt(std::string_view s, bool atEnd) {
    static constexpr std::string_view multiByte[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
    };
    if (s.empty()) return 0;
    char c = atEnd ? s.back() : s.front();
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    // The whole sequence's length is returned so that trimming never splits a character: C2 A0
    // gives 2.
    for (auto m : multiByte) {
        if (atEnd ? s.ends_with(m) : s.starts_with(m)) return m.size();
    }
    return 0;
}

// Each pass drops at least one byte and empty text gives 0, so all-blank input ends as an empty
// string.
std::string trimmed(std::string_view s) {
    while (size_t n = blankAt(s, false)) s.remove_prefix(n);
    while (size_t n = blankAt(s, true)) s.remove_suffix(n);
    return std::string(s);
}

}  // namespace

std::string CategoryDataModel::cleanedName(const std::string& key) {
    std::string name = key;
    removeAll(name, "(Unlocked)");
    removeAll(name, "(Locked)");
    // Trimming comes last because removing the marker exposes a blank: "FOOD (Locked)" is "FOOD "
    // until here.
    return trimmed(name);
}

CategoryDataModel::CategoryDataModel(const std::string& categoryKey, std::vector<std::string> words,
                                     const std::string& imageName, const std::string& text)
    : key(categoryKey),
      categoryName(cleanedName(categoryKey)),
      arrAffirmations(std::move(words)),
      categoryImage(cleanedName(imageName)),
      description(text) {}
