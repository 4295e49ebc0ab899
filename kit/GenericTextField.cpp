/*
 * Rescales the field's font on loading; without a font nothing changes.
 */
#include "kit/GenericTextField.h"

#include "kit/ScreenFonts.h"
#include "uikit/UIFont.h"

VM_REGISTER_CLASS(GenericTextField, UITextField) {}

void GenericTextField::awakeFromNib() {
    if (auto f = font()) setFont(adjustedFontForScreen(*f));
}
