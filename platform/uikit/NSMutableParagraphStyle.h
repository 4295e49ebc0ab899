/*
 * Adds setters to the paragraph style so one can be built field by field; a negative line spacing
 * becomes 0.
 */
#pragma once

#include "uikit/NSParagraphStyle.h"

class NSMutableParagraphStyle : public NSParagraphStyle {
public:
    VM_CLASS(NSMutableParagraphStyle, NSParagraphStyle)

    void setLineSpacing(CGFloat spacing) { lineSpacing_ = spacing < 0 ? 0 : spacing; }
    void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
};
