#pragma once
// What a touch belongs to: the touches of one gesture of the finger (or mouse) and its time.

#include <memory>
#include <vector>

#include "uikit/UIResponder.h"

class UIEvent {
public:
    double timestamp = 0;
    UITouchList allTouches;
};
