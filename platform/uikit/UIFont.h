#pragma once
// A font: a face of the bundle at a point size. Names are either the face names of the bundle's
// font files (their PostScript names, "Comfortaa-Bold") or aliases from the bundle's font table
// (resources/fonts/aliases.json: "SFProRounded-Bold" -> a file and weight). The system fonts are
// aliases too, named ".SystemFont-Regular" and ".SystemFont-Bold".

#include <memory>
#include <string>

#include "coregraphics/CGGeometry.h"
#include "foundation/NSObject.h"

class UIFont : public NSObject {
public:
    VM_CLASS(UIFont, NSObject)

    // None for a name that is neither a face of the bundle nor an alias.
    static std::shared_ptr<UIFont> named(const std::string& name, CGFloat size);
    // Always a font: with the system faces missing from the bundle, a generic sans face.
    static std::shared_ptr<UIFont> systemFont(CGFloat ofSize);
    static std::shared_ptr<UIFont> boldSystemFont(CGFloat ofSize);
    // {"name": "SFProRounded-Bold", "size": 17} (size defaults to 17; the names "system" and
    // "boldSystem" give the system fonts), or a UIFont object; none otherwise.
    static std::shared_ptr<UIFont> fromAny(const Any& value);

    const std::string& fontName() const { return name_; }
    const std::string& familyName() const { return family_; }
    CGFloat pointSize() const { return size_; }
    int weight() const { return weight_; }  // 100...900
    std::shared_ptr<UIFont> withSize(CGFloat size) const;
    CGFloat lineHeight() const;

    // For the text code: the family and weight to ask the font system for.
    const std::string& layoutFamily() const { return layoutFamily_; }
    int layoutWeight() const { return layoutWeight_; }

    UIFont() = default;  // the registry's; use the factories

private:
    void measure() const;
    std::string name_;
    std::string family_;
    std::string layoutFamily_ = "sans";
    CGFloat size_ = 17;
    int weight_ = 400;
    int layoutWeight_ = 400;
    mutable bool measured_ = false;
    mutable CGFloat ascender_ = 0, descender_ = 0;
};
