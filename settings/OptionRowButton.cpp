/*
 * Paints a translucent white background while highlighted and clears it in other states.
 */
#include "settings/OptionRowButton.h"

#include "uikit/UIColor.h"

VM_REGISTER_CLASS(OptionRowButton, UIButton) {}

void OptionRowButton::stateDidChange() {
    UIButton::stateDidChange();
    setBackgroundColor(isHighlighted() ? UIColor::white(1, 0.18) : nullptr);
}
