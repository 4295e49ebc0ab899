/*
 * Picks one of two fixed sets of colours by the interface style; a style other than dark gets the
 * light set.
 */
#include "uikit/AlertPalette.h"

#include "uikit/UIColor.h"

AlertPalette AlertPalette::forStyle(UIUserInterfaceStyle style) {
    if (style == UIUserInterfaceStyle::dark) {
        // The values fill the struct by position, so their order must follow its field
        // declarations.
        return {UIColor::white(0, 0.48),
                std::make_shared<UIColor>(44 / 255.0, 44 / 255.0, 46 / 255.0, 1),
                UIColor::white(),
                UIColor::white(1, 0.16),
                std::make_shared<UIColor>(10 / 255.0, 132 / 255.0, 255 / 255.0, 1),
                UIColor::white(1, 0.1)};
    }
    return {UIColor::white(0, 0.2), UIColor::white(),      UIColor::black(),
            UIColor::white(0, 0.2), UIColor::systemBlue(), UIColor::white(0, 0.08)};
}
