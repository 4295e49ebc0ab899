/*
 * Rescales the text view's font on loading; without a font nothing changes.
 */
#include "kit/GenericTextView.h"

#include "kit/ScreenFonts.h"
#include "uikit/UIFont.h"

VM_REGISTER_CLASS(GenericTextView, UITextView) {}

void GenericTextView::awakeFromNib() {
    if (auto f = font()) setFont(adjustedFontForScreen(*f));
}
