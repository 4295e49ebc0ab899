#pragma once
// A button the platform's own screens build in code (bar buttons, alert and prompt buttons):
// it runs one closure when a finger is lifted inside it.

#include <functional>

#include "uikit/UIButton.h"

class TapButton : public UIButton {
public:
    std::function<void()> onTap;

protected:
    void endTracking(const UITouch& touch, const UIEvent* event, bool inside) override {
        UIButton::endTracking(touch, event, inside);
        if (inside && onTap) {
            auto tap = onTap;  // the tap may rebuild what holds this button and release it
            tap();
        }
    }
};
