/*
 * Registers the paragraph style class and supplies one shared default style, created on first use.
 */
#include "uikit/NSParagraphStyle.h"

VM_REGISTER_CLASS(NSParagraphStyle, NSObject) {}

std::shared_ptr<NSParagraphStyle> NSParagraphStyle::defaultStyle() {
    static const auto style = std::make_shared<NSParagraphStyle>();
    return style;
}
