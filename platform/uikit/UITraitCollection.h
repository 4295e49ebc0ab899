#pragma once
// What a screen is shown with: light or dark, the size classes and the idiom. A new collection
// is made for every change, so screens can compare the previous one with the current one.

#include <memory>

#include "foundation/NSObject.h"
#include "uikit/UIKitTypes.h"

class UITraitCollection : public NSObject {
public:
    VM_CLASS(UITraitCollection, NSObject)

    UITraitCollection() = default;
    UITraitCollection(UIUserInterfaceStyle style, UIUserInterfaceSizeClass horizontal,
                      UIUserInterfaceSizeClass vertical, double scale)
        : userInterfaceStyle(style),
          horizontalSizeClass(horizontal),
          verticalSizeClass(vertical),
          displayScale(scale) {}

    UIUserInterfaceStyle userInterfaceStyle = UIUserInterfaceStyle::light;
    UIUserInterfaceSizeClass horizontalSizeClass = UIUserInterfaceSizeClass::compact;
    UIUserInterfaceSizeClass verticalSizeClass = UIUserInterfaceSizeClass::regular;
    double displayScale = 1;

    bool equals(const UITraitCollection& o) const {
        return userInterfaceStyle == o.userInterfaceStyle &&
               horizontalSizeClass == o.horizontalSizeClass &&
               verticalSizeClass == o.verticalSizeClass && displayScale == o.displayScale;
    }
};
