#pragma once
// The initial scene of the storyboard "Main": the game's name on the gradient. It is on screen
// only until launching installs the real root, and for good while "isAllSetup" holds false.

#include "kit/ParentViewController.h"

class LaunchVC : public ParentViewController {
public:
    VM_CLASS(LaunchVC, ParentViewController)
};
