/*
 * Builds colours from components, images, core colours, names and hex text, and reads them back.
 * The constructors that take an image or a core colour fall back to a plain colour when given
 * nothing usable, because the accessors dereference color_ unchecked. Loader values pass through
 * fromAny() to fromHex(), which tries a shared table of names before it parses digits.
 * registerName() writes to that table, and one mutex guards both lookups and registrations.
 */
#include "uikit/UIColor.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "uikit/UIImage.h"

VM_REGISTER_CLASS(UIColor, NSObject) {}

UIColor::UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : color_(CGColor::create(red, green, blue, alpha)) {}

UIColor::UIColor(const std::shared_ptr<UIImage>& patternImage)
    : color_(CGColor::createPattern(patternImage ? patternImage->cgImage() : nullptr)),
      patternImage_(patternImage) {
    // An image without pixels tiles nothing: it paints as clear.
    if (!color_) {
        color_ = CGColor::create(0, 0, 0, 0);
        // Dropped as well, so that patternImage() answers null as it does for other plain colours.
        patternImage_ = nullptr;
    }
}

UIColor::UIColor(CGColorRef color)
    : color_(color ? std::move(color) : CGColor::create(0, 0, 0, 1)) {
    // The parameter has been moved from, so the body reads color_. A pattern gets a new UIImage
    // around its core image, which keeps patternImage() in step with isPattern().
    if (color_->isPattern()) patternImage_ = std::make_shared<UIImage>(color_->patternImage());
}

UIColor::UIColor() : color_(CGColor::create(0, 0, 0, 1)) {}

std::shared_ptr<UIColor> UIColor::white(CGFloat white, CGFloat alpha) {
    return std::make_shared<UIColor>(white, white, white, alpha);
}

// Each named colour is made on its first call and shared from then on: later calls return the same
// object, and the static's initialisation is thread-safe.
#define VM_NAMED_COLOR(name, r, g, b, a)                             \
    std::shared_ptr<UIColor> UIColor::name() {                       \
        static const auto c = std::make_shared<UIColor>(r, g, b, a); \
        return c;                                                    \
    }
VM_NAMED_COLOR(clear, 0, 0, 0, 0)
VM_NAMED_COLOR(white, 1, 1, 1, 1)
VM_NAMED_COLOR(black, 0, 0, 0, 1)
VM_NAMED_COLOR(gray, 0.5, 0.5, 0.5, 1)
VM_NAMED_COLOR(lightGray, 2.0 / 3, 2.0 / 3, 2.0 / 3, 1)
VM_NAMED_COLOR(darkGray, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1)
// The light-appearance values of the system colours.
VM_NAMED_COLOR(systemRed, 255 / 255.0, 59 / 255.0, 48 / 255.0, 1)
VM_NAMED_COLOR(systemGreen, 52 / 255.0, 199 / 255.0, 89 / 255.0, 1)
VM_NAMED_COLOR(systemOrange, 255 / 255.0, 149 / 255.0, 0 / 255.0, 1)
VM_NAMED_COLOR(systemBlue, 0 / 255.0, 122 / 255.0, 255 / 255.0, 1)
#undef VM_NAMED_COLOR

namespace {
// The names interface files may give for a colour: the platform's, then what the application
// registered.
struct NamedColors {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<UIColor>> colors = {
        {"clear", UIColor::clear()},
        {"white", UIColor::white()},
        {"black", UIColor::black()},
        {"gray", UIColor::gray()},
        {"lightGray", UIColor::lightGray()},
        {"darkGray", UIColor::darkGray()},
        {"systemRed", UIColor::systemRed()},
        {"systemGreen", UIColor::systemGreen()},
        {"systemOrange", UIColor::systemOrange()},
        {"systemBlue", UIColor::systemBlue()},
    };
};
// Built on first use, so registerName() finds a complete table even when called while the statics
// of other source files are still being initialised.
NamedColors& namedColors() {
    static NamedColors table;
    return table;
}
std::shared_ptr<UIColor> namedColor(const std::string& name) {
    auto& table = namedColors();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.colors.find(name);
    // The pointer is copied while the lock is held, so registering the name again later does not
    // take the colour away from this caller.
    return it != table.colors.end() ? it->second : nullptr;
}
}  // namespace

void UIColor::registerName(const std::string& name, const std::shared_ptr<UIColor>& color) {
    auto& table = namedColors();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Replaces an existing entry, the platform's names included. A null colour makes the lookup
    // miss, and fromHex() then tries the name as digits.
    table.colors[name] = color;
}

std::string UIColor::nameFault(const Any& value) {
    const std::string* text = value.asText();
    // No fault is reported for a value that is not text, for text starting with '#' even if its
    // digits are malformed, or for text fromHex() can turn into a colour.
    if (!text || (!text->empty() && (*text)[0] == '#') || fromHex(*text)) return {};
    return "unknown colour name '" + *text + "'";
}

std::shared_ptr<UIColor> UIColor::fromHex(const std::string& text) {
    // Names win over digits: a colour registered as "facade" is returned although the word also
    // reads as six hex digits.
    if (auto named = namedColor(text)) return named;
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 && hex.size() != 8) return nullptr;
    // Six digits fill only the first three entries, so alpha keeps its 255 and the colour is
    // opaque.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = hex[2 * i + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return nullptr;
            // The first digit is the high one: "3b" gives 3 * 16 + 11 = 59. So "#ff3b30" yields
            // 255, 59, 48, the components of systemRed.
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    return std::make_shared<UIColor>(v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0);
}

std::shared_ptr<UIColor> UIColor::fromAny(const Any& value) {
    if (auto object = value.as<UIColor>()) return object;
    if (auto text = value.asText()) return fromHex(*text);
    return nullptr;
}

bool UIColor::getRed(CGFloat& red, CGFloat& green, CGFloat& blue, CGFloat& alpha) const {
    if (isPattern()) return false;
    red = color_->red(), green = color_->green(), blue = color_->blue(), alpha = color_->alpha();
    return true;
}

std::shared_ptr<UIColor> UIColor::withAlphaComponent(CGFloat alpha) const {
    // A pattern has no components to rebuild from, so the alpha is ignored and the new object
    // wraps the same core colour.
    if (isPattern()) return std::make_shared<UIColor>(color_);
    return std::make_shared<UIColor>(red(), green(), blue(), alpha);
}

std::string UIColor::hexDescription() const {
    if (isPattern()) return "pattern";
    // Adding 0.5 before the cast rounds to the nearest byte, where the cast alone would cut down:
    // 0.5 becomes 128, so gray() reads "#808080ff". With components in 0...1 each byte takes two
    // digits, and the text fits the buffer.
    auto b = [](CGFloat c) { return static_cast<unsigned>(c * 255 + 0.5); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(red()), b(green()), b(blue()),
                  b(alpha()));
    return buf;
}
