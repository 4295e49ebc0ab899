#pragma once
// Where the caret of a text input stands: after the last character of its text, laid out as the
// input draws it. For the text inputs only.

#include <string>

#include "coregraphics/CGGeometry.h"
#include "uikit/NSParagraphStyle.h"

class UIFont;

// The caret's rectangle (2 points wide) relative to the top-left corner of the text block. With
// a wrap width above 0 the text wraps at it (and aligns within it); otherwise it is one line.
CGRect caretRectAtEnd(const std::string& text, const UIFont& font, CGFloat wrapWidth,
                      NSTextAlignment alignment);
