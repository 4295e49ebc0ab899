#pragma once
// The control states live with UIControl (UIControlStateNormal, UIControlStateHighlighted, ...).
#include "uikit/UIControl.h"
