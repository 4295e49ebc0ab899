#pragma once
// The interface files' button: its title font is rescaled for the screen when a file makes it,
// and tag 101 turns it into a teal pill whose ends stay round through every size change.

#include "uikit/NibAwaking.h"
#include "uikit/UIButton.h"

class GenericButton : public UIButton, public NibAwaking {
public:
    VM_CLASS(GenericButton, UIButton)

    static constexpr int pillTag = 101;

    GenericButton() = default;
    explicit GenericButton(const CGRect& frame) : UIButton(frame) {}

    // UIView
    void layoutSubviews() override;
    // NibAwaking
    void awakeFromNib() override;
};
