#pragma once
// The interface files' text field: its font is rescaled for the screen when a file makes it.

#include "uikit/NibAwaking.h"
#include "uikit/UITextField.h"

class GenericTextField : public UITextField, public NibAwaking {
public:
    VM_CLASS(GenericTextField, UITextField)

    GenericTextField() = default;
    explicit GenericTextField(const CGRect& frame) : UITextField(frame) {}

    // NibAwaking
    void awakeFromNib() override;
};
