#pragma once
// The interface files' label: its font is rescaled for the screen when a file makes it, and
// `space` sets the spacing between its lines. Setting `space` (to any value, the current one
// too) rebuilds the attributed text from the plain text with that line spacing and the label's
// alignment; setting the plain text afterwards drops the spacing until `space` is set again.

#include "uikit/NibAwaking.h"
#include "uikit/UILabel.h"

class GenericLabel : public UILabel, public NibAwaking {
public:
    VM_CLASS(GenericLabel, UILabel)

    GenericLabel() = default;
    explicit GenericLabel(const CGRect& frame) : UILabel(frame) {}

    CGFloat space() const { return space_; }
    void setSpace(CGFloat space);

    // NibAwaking
    void awakeFromNib() override;

private:
    CGFloat space_ = 0;
};
