#pragma once
// A row of the settings lists: a full-width button whose icon and title labels lie inside it. It
// lights up while the finger is on it, as a list row does, since its labels are not its own title
// and would not dim.

#include "uikit/UIButton.h"

class OptionRowButton : public UIButton {
public:
    VM_CLASS(OptionRowButton, UIButton)

protected:
    void stateDidChange() override;
};
