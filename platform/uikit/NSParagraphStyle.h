#pragma once
// How the lines of a text sit: the extra space between lines and their alignment. Immutable;
// NSMutableParagraphStyle is the one to build.

#include "coregraphics/CGGeometry.h"
#include "foundation/NSObject.h"

enum class NSTextAlignment { left = 0, center = 1, right = 2, justified = 3, natural = 4 };

enum class NSLineBreakMode {
    byWordWrapping = 0,
    byCharWrapping = 1,
    byClipping = 2,
    byTruncatingHead = 3,
    byTruncatingTail = 4,
    byTruncatingMiddle = 5,
};

class NSParagraphStyle : public NSObject {
public:
    VM_CLASS(NSParagraphStyle, NSObject)

    static std::shared_ptr<NSParagraphStyle> defaultStyle();

    CGFloat lineSpacing() const { return lineSpacing_; }
    NSTextAlignment alignment() const { return alignment_; }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    bool isEqual(const NSParagraphStyle& other) const {
        return lineSpacing_ == other.lineSpacing_ && alignment_ == other.alignment_ &&
               lineBreakMode_ == other.lineBreakMode_;
    }

protected:
    CGFloat lineSpacing_ = 0;
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::byWordWrapping;
};
