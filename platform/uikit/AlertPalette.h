#pragma once
// The colours of the platform's own small panels (alerts and the rating prompt) in the light and
// the dark appearance.

#include <memory>

#include "uikit/UIKitTypes.h"

class UIColor;

struct AlertPalette {
    std::shared_ptr<UIColor> dimming;  // over the window behind the panel
    std::shared_ptr<UIColor> panel;
    std::shared_ptr<UIColor> text;
    std::shared_ptr<UIColor> separator;
    std::shared_ptr<UIColor> button;  // a default or cancel button's title
    std::shared_ptr<UIColor> held;    // behind a button while a finger holds it

    static AlertPalette forStyle(UIUserInterfaceStyle style);
};
