#pragma once
// A scene of the application and where it stands: in front and active, in front but
// inactive, or behind.

#include "uikit/UIResponder.h"

enum class UISceneActivationState : int {
    unattached = -1,
    foregroundActive = 0,
    foregroundInactive = 1,
    background = 2
};

class UIScene : public UIResponder {
public:
    VM_CLASS(UIScene, UIResponder)
    UISceneActivationState activationState = UISceneActivationState::foregroundInactive;
};
