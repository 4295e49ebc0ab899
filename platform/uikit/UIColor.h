#pragma once
// A colour as views and text use it: RGBA components, or a pattern that tiles an image from
// the origin of whatever it paints (a view's background, a label's text).

#include <memory>
#include <optional>
#include <string>

#include "coregraphics/CGColor.h"
#include "foundation/NSObject.h"

class UIImage;

class UIColor : public NSObject {
public:
    VM_CLASS(UIColor, NSObject)

    // Components 0...1.
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    explicit UIColor(const std::shared_ptr<UIImage>& patternImage);
    explicit UIColor(CGColorRef color);
    UIColor();  // opaque black, for the class registry

    static std::shared_ptr<UIColor> white(CGFloat white, CGFloat alpha);
    static std::shared_ptr<UIColor> clear();
    static std::shared_ptr<UIColor> white();
    static std::shared_ptr<UIColor> black();
    static std::shared_ptr<UIColor> gray();
    static std::shared_ptr<UIColor> lightGray();
    static std::shared_ptr<UIColor> darkGray();
    static std::shared_ptr<UIColor> systemRed();
    static std::shared_ptr<UIColor> systemGreen();
    static std::shared_ptr<UIColor> systemOrange();
    static std::shared_ptr<UIColor> systemBlue();
    // "#rrggbb" or "#rrggbbaa" (the '#' optional, hex digits in either case), one of the
    // names above ("clear", "white", "systemRed", ...) or a name registered with
    // registerName; none for anything else.
    static std::shared_ptr<UIColor> fromHex(const std::string& text);
    // A loader value: hex text or a name as above; none for another kind or malformed text.
    static std::shared_ptr<UIColor> fromAny(const Any& value);
    // Gives interface files a colour by name ("appTeal"), beside the names above; a name
    // registered again takes the new colour. An application registers its palette at start.
    static void registerName(const std::string& name, const std::shared_ptr<UIColor>& color);
    // Why a loader value cannot be a colour, when that shows without making one: text that is
    // neither hex (it starts with '#' or reads as hex) nor a known name. Empty otherwise.
    static std::string nameFault(const Any& value);

    CGColorRef cgColor() const { return color_; }
    bool isPattern() const { return color_->isPattern(); }
    // The image of a pattern colour, null for a plain colour.
    std::shared_ptr<UIImage> patternImage() const { return patternImage_; }
    // False (components untouched) for a pattern colour, as on the platform.
    bool getRed(CGFloat& red, CGFloat& green, CGFloat& blue, CGFloat& alpha) const;
    CGFloat red() const { return color_->red(); }
    CGFloat green() const { return color_->green(); }
    CGFloat blue() const { return color_->blue(); }
    CGFloat alpha() const { return color_->alpha(); }
    std::shared_ptr<UIColor> withAlphaComponent(CGFloat alpha) const;
    bool isEqual(const UIColor& other) const { return color_->equals(*other.color_); }
    // "#rrggbbaa" for a plain colour, "pattern" for a pattern colour.
    std::string hexDescription() const;

private:
    CGColorRef color_;
    std::shared_ptr<UIImage> patternImage_;
};
