#pragma once
// The interface files' text view: its font is rescaled for the screen when a file makes it.

#include "uikit/NibAwaking.h"
#include "uikit/UITextView.h"

class GenericTextView : public UITextView, public NibAwaking {
public:
    VM_CLASS(GenericTextView, UITextView)

    GenericTextView() = default;
    explicit GenericTextView(const CGRect& frame) : UITextView(frame) {}

    // NibAwaking
    void awakeFromNib() override;
};
