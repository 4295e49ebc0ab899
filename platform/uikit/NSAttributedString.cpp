/*
 * Keeps a text in UTF-8 bytes while every range the callers give or get counts UTF-16 units, with
 * an index of code points translating between the two. Attributes lie in runs that follow one
 * another from unit 0 to the end of the text. Attribute changes split the runs at the edges of the
 * range, alter the whole runs between and merge equal neighbours again. Text changes rebuild the
 * index before the runs are fitted to the new length, since the lookups and range checks rely on
 * both agreeing.
 */
#include "uikit/NSAttributedString.h"

#include <algorithm>

#include "uikit/NSMutableAttributedString.h"
#include "uikit/NSParagraphStyle.h"
#include "uikit/UIColor.h"

VM_REGISTER_CLASS(NSAttributedString, NSObject) {}
VM_REGISTER_CLASS(NSMutableAttributedString, NSAttributedString) {}

namespace {

// Length in bytes of the UTF-8 sequence at i, and whether it lies outside the basic plane.
// Malformed bytes are taken one at a time.
size_t sequenceLength(const std::string& s, size_t i, bool& astral) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A continuation
    // byte such as 0x80 matches no pattern and gives 0, which the next check turns into a single
    // malformed byte.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    astral = false;
    if (n == 0 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    // Only a complete four-byte sequence counts as astral, because UTF-16 needs two units for it;
    // the early returns above leave malformed bytes at one unit each.
    astral = n == 4;
    return n;
}

}  // namespace

// Steps exactly as recomputeIndex does, so both agree on malformed text too. "aé😀" is 7 bytes and
// 1 + 1 + 2 = 4 units.
size_t utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        bool astral;
        i += sequenceLength(utf8, i, astral);
        units += astral ? 2 : 1;
    }
    return units;
}

// Colours and paragraph styles are compared by content, so two separate objects with the same
// content count as equal and their runs can merge. Other values rely on the equality of Any.
bool attributeValuesEqual(const Any& a, const Any& b) {
    if (auto ca = a.as<UIColor>()) {
        auto cb = b.as<UIColor>();
        return cb && ca->isEqual(*cb);
    }
    if (auto pa = a.as<NSParagraphStyle>()) {
        auto pb = b.as<NSParagraphStyle>();
        return pb && pa->isEqual(*pb);
    }
    return a == b;
}

namespace {
bool attributesEqual(const NSAttributes& a, const NSAttributes& b) {
    // Equal sizes let the loop below test only one iterator for the end.
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !attributeValuesEqual(ia->second, ib->second)) return false;
    }
    return true;
}
}  // namespace

NSAttributedString::NSAttributedString(std::string string, const NSAttributes& attributes)
    : text_(std::move(string)) {
    recomputeIndex();
    // An empty text gets no run, as runs are never left with zero length; its attributes are
    // dropped.
    if (lengthUtf16_ > 0) runs_.push_back({{0, lengthUtf16_}, attributes});
}

// Stores one pair of byte offset and unit offset for each code point. "a😀b" gives {0,0}, {1,1},
// {5,3} and the closing {6,4}.
void NSAttributedString::recomputeIndex() {
    index_.clear();
    size_t units = 0;
    for (size_t i = 0; i < text_.size();) {
        index_.push_back({i, units});
        bool astral;
        i += sequenceLength(text_, i, astral);
        units += astral ? 2 : 1;
    }
    // The closing entry maps the end of the text, so utf8Offset answers text_.size() for an index
    // equal to the length.
    index_.push_back({text_.size(), units});
    lengthUtf16_ = units;
}

// An index inside a surrogate pair falls back to the start of that character: in "a😀b", unit 2
// gives byte 1, the same as unit 1.
size_t NSAttributedString::utf8Offset(size_t utf16Index) const {
    if (index_.empty()) return 0;
    // The last code point starting at or before the index.
    auto it =
        std::upper_bound(index_.begin(), index_.end(), utf16Index,
                         [](size_t u, const std::pair<size_t, size_t>& e) { return u < e.second; });
    if (it == index_.begin()) return 0;
    return std::prev(it)->first;
}

void NSAttributedString::checkRange(const NSRange& r, const char* operation) const {
    // Subtracting instead of adding location and length avoids overflow, and the first test keeps
    // the subtraction from wrapping. An empty range at the very end passes.
    if (r.location > lengthUtf16_ || r.length > lengthUtf16_ - r.location) {
        fatalProgramError(std::string(operation) + ": range {" + std::to_string(r.location) + ", " +
                          std::to_string(r.length) + "} out of bounds; length " +
                          std::to_string(lengthUtf16_) + " of \"" + text_ + "\"");
    }
}

NSAttributes NSAttributedString::attributes(size_t atUtf16, NSRange* effectiveRangeUtf16) const {
    // A one-unit range at or past the end never fits, so checkRange reports the bad index. This
    // also covers an empty text.
    if (atUtf16 >= lengthUtf16_) checkRange({atUtf16, 1}, "attributes(at:)");
    for (const auto& run : runs_) {
        // The runs are in order and without gaps, so the first one ending after the index contains
        // it.
        if (atUtf16 < run.rangeUtf16.end()) {
            if (effectiveRangeUtf16) *effectiveRangeUtf16 = run.rangeUtf16;
            return run.attributes;
        }
    }
    return {};
}

Any NSAttributedString::attribute(const std::string& name, size_t atUtf16,
                                  NSRange* effectiveRangeUtf16) const {
    if (atUtf16 >= lengthUtf16_) checkRange({atUtf16, 1}, "attribute(_:at:)");
    // The effective range of one attribute can span runs that differ in others.
    size_t i = 0;
    while (i < runs_.size() && atUtf16 >= runs_[i].rangeUtf16.end()) ++i;
    // A run without the attribute yields an empty Any, so the absence of an attribute has an
    // effective range as well.
    auto valueOf = [&](size_t k) {
        auto it = runs_[k].attributes.find(name);
        return it == runs_[k].attributes.end() ? Any() : it->second;
    };
    Any value = valueOf(i);
    if (effectiveRangeUtf16) {
        // Widens over neighbours with an equal value. With runs {0,3} bold and red and {3,2} only
        // red, asking for the colour at 4 gives {0,5}.
        size_t first = i, last = i;
        while (first > 0 && attributeValuesEqual(valueOf(first - 1), value)) --first;
        while (last + 1 < runs_.size() && attributeValuesEqual(valueOf(last + 1), value)) ++last;
        *effectiveRangeUtf16 = {runs_[first].rangeUtf16.location,
                                runs_[last].rangeUtf16.end() - runs_[first].rangeUtf16.location};
    }
    return value;
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstring(
    const NSRange& fromUtf16) const {
    checkRange(fromUtf16, "attributedSubstring(from:)");
    size_t b0 = utf8Offset(fromUtf16.location), b1 = utf8Offset(fromUtf16.end());
    if (fromUtf16.end() == lengthUtf16_) b1 = text_.size();
    auto out = std::make_shared<NSAttributedString>(text_.substr(b0, b1 - b0));
    // The constructor has made one run for the whole text; the clipped runs below take its place.
    out->runs_.clear();
    for (const auto& run : runs_) {
        // Clips each run to the range and counts from its start: run {2,5} within {4,6} becomes
        // {0,3}.
        size_t s = std::max(run.rangeUtf16.location, fromUtf16.location);
        size_t e = std::min(run.rangeUtf16.end(), fromUtf16.end());
        if (s < e) out->runs_.push_back({{s - fromUtf16.location, e - s}, run.attributes});
    }
    // Cutting inside a surrogate pair changes the unit count; keep the runs within the text.
    if (!out->runs_.empty()) {
        // For "a😀b" in one run, {0,2} yields only "a", so the run shrinks from 2 units to 1; {2,2}
        // yields "😀b", so it grows from 2 to 3. A last run that starts at or after the new end is
        // removed.
        auto& last = out->runs_.back();
        if (last.rangeUtf16.end() != out->lengthUtf16_) {
            if (out->lengthUtf16_ > last.rangeUtf16.location)
                last.rangeUtf16.length = out->lengthUtf16_ - last.rangeUtf16.location;
            else
                out->runs_.pop_back();
        }
    }
    return out;
}

// Run boundaries count too, so equal formatting cut into different runs compares unequal;
// mergeRuns keeps edited strings comparable.
bool NSAttributedString::isEqual(const NSAttributedString& other) const {
    if (text_ != other.text_ || runs_.size() != other.runs_.size()) return false;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].rangeUtf16 != other.runs_[i].rangeUtf16 ||
            !attributesEqual(runs_[i].attributes, other.runs_[i].attributes))
            return false;
    }
    return true;
}

// Makes a run boundary at u and returns the index of the run starting there, or the number of runs
// when u is the end of the text. Splitting {0,10} at 4 leaves {0,4} and {4,6} and returns 1.
size_t NSAttributedString::splitAt(size_t u) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        auto& r = runs_[i].rangeUtf16;
        if (r.location == u) return i;
        if (u > r.location && u < r.end()) {
            // The tail needs the old end, so it is built before r is shortened; r points into
            // runs_ and must not be used after the insert.
            Run tail{{u, r.end() - u}, runs_[i].attributes};
            r.length = u - r.location;
            runs_.insert(runs_.begin() + static_cast<long>(i) + 1, std::move(tail));
            return i + 1;
        }
    }
    return runs_.size();
}

void NSAttributedString::mergeRuns() {
    std::vector<Run> merged;
    for (auto& run : runs_) {
        if (run.rangeUtf16.length == 0) continue;
        if (!merged.empty() && attributesEqual(merged.back().attributes, run.attributes)) {
            // Adding the lengths is enough because each run starts where the one before it ends.
            merged.back().rangeUtf16.length += run.rangeUtf16.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

// ---- NSMutableAttributedString ---------------------------------------------------------------

NSMutableAttributedString::NSMutableAttributedString(const NSAttributedString& other)
    : NSAttributedString(other.string()) {
    // The base constructor saw only the text; the other string's runs fit unchanged because the
    // text is the same.
    runs_ = other.runs();
}

namespace {
template <class F>
void forRunsIn(std::vector<NSAttributedString::Run>& runs, size_t first, size_t end, F f) {
    for (size_t i = first; i < runs.size() && runs[i].rangeUtf16.location < end; ++i) f(runs[i]);
}
}  // namespace

void NSMutableAttributedString::addAttribute(const std::string& name, const Any& value,
                                             const NSRange& rangeUtf16) {
    addAttributes({{name, value}}, rangeUtf16);
}

void NSMutableAttributedString::addAttributes(const NSAttributes& attributes,
                                              const NSRange& rangeUtf16) {
    checkRange(rangeUtf16, "addAttributes(_:range:)");
    if (rangeUtf16.length == 0) return;
    // With boundaries at both ends, only whole runs are changed. For range {3,4} in a run {0,10},
    // the splits leave {0,3}, {3,4} and {7,3}, and first is 1.
    splitAt(rangeUtf16.end());
    size_t first = splitAt(rangeUtf16.location);
    forRunsIn(runs_, first, rangeUtf16.end(), [&](Run& run) {
        for (const auto& [k, v] : attributes) run.attributes[k] = v;
    });
    mergeRuns();
}

void NSMutableAttributedString::setAttributes(const NSAttributes& attributes,
                                              const NSRange& rangeUtf16) {
    checkRange(rangeUtf16, "setAttributes(_:range:)");
    if (rangeUtf16.length == 0) return;
    splitAt(rangeUtf16.end());
    size_t first = splitAt(rangeUtf16.location);
    // Replaces the whole set, whereas addAttributes keeps the keys it isn't given.
    forRunsIn(runs_, first, rangeUtf16.end(), [&](Run& run) { run.attributes = attributes; });
    mergeRuns();
}

void NSMutableAttributedString::removeAttribute(const std::string& name,
                                                const NSRange& rangeUtf16) {
    checkRange(rangeUtf16, "removeAttribute(_:range:)");
    if (rangeUtf16.length == 0) return;
    splitAt(rangeUtf16.end());
    size_t first = splitAt(rangeUtf16.location);
    forRunsIn(runs_, first, rangeUtf16.end(), [&](Run& run) { run.attributes.erase(name); });
    // Runs that differed only in the removed attribute are equal now and become one.
    mergeRuns();
}

void NSMutableAttributedString::append(const NSAttributedString& other) {
    // Read before recomputeIndex changes the length, as the appended runs start at the old end.
    size_t shift = lengthUtf16_;
    text_ += other.string();
    recomputeIndex();
    for (auto run : other.runs()) {
        run.rangeUtf16.location += shift;
        runs_.push_back(std::move(run));
    }
    // Appending to text that ends in half a surrogate pair can change the count; the runs
    // follow the text.
    if (!runs_.empty() && runs_.back().rangeUtf16.end() != lengthUtf16_) {
        auto& last = runs_.back();
        // Bytes F0 9F count as 2 malformed units and so do 98 80, but joined they form one
        // character of 2 units, not 4. The appended run {2,2} then gets length 0 and mergeRuns
        // drops it.
        last.rangeUtf16.length =
            lengthUtf16_ > last.rangeUtf16.location ? lengthUtf16_ - last.rangeUtf16.location : 0;
    }
    mergeRuns();
}

void NSMutableAttributedString::replaceCharacters(const NSRange& inUtf16, const std::string& with) {
    checkRange(inUtf16, "replaceCharacters(in:with:)");
    // The new text takes the attributes of the first character it replaces, or of the one
    // before it when it replaces nothing.
    NSAttributes attrs;
    if (lengthUtf16_ > 0) {
        // Inserting at {3,0} takes the attributes at 2; inserting at 0 takes those of the first
        // character. An empty text has none to give.
        size_t from =
            inUtf16.length > 0 || inUtf16.location == 0 ? inUtf16.location : inUtf16.location - 1;
        if (from < lengthUtf16_) attrs = attributes(from);
    }
    // Head and tail are copies that must be taken before the text is cleared. Replacing {2,3} of
    // "abcdef" with "X" joins "ab", "X" and "f".
    auto head = inUtf16.location > 0 ? attributedSubstring({0, inUtf16.location}) : nullptr;
    auto tail = inUtf16.end() < lengthUtf16_
                    ? attributedSubstring({inUtf16.end(), lengthUtf16_ - inUtf16.end()})
                    : nullptr;
    text_.clear();
    runs_.clear();
    // Brings the length back to 0, from which append takes the shift for the first piece.
    recomputeIndex();
    if (head) append(*head);
    append(NSAttributedString(with, attrs));
    if (tail) append(*tail);
}

// Finds the first match byte by byte, then converts its offset to units: "x" in "é😀x" is at byte
// 6, giving {3,1}. An empty part is never found.
std::optional<NSRange> rangeOfStringUtf16(const std::string& text, const std::string& part) {
    if (part.empty()) return std::nullopt;
    auto at = text.find(part);
    if (at == std::string::npos) return std::nullopt;
    return NSRange{utf16Length(text.substr(0, at)), utf16Length(part)};
}
