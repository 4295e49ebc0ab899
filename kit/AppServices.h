#pragma once
// What kit and the screens ask of the application's delegate, without knowing its class: the
// delegate implements this, and appServices() (kit/WindowValues.h) finds it on the running
// application.

#include <memory>
#include <vector>

#include "uikit/UIKitTypes.h"

class CategoryDataModel;

class AppServices {
public:
    virtual ~AppServices() = default;
    // The category list in table order, kept for the life of the process.
    virtual const std::vector<std::shared_ptr<CategoryDataModel>>& allAffirmations() const = 0;
    // Whether the branding banner may show.
    virtual bool showsHomePopup() const = 0;
    // The orientations the application allows from now on.
    virtual void setOrientation(UIInterfaceOrientationMask mask) = 0;
    // Builds the root screen again from the stored set-up state.
    virtual void setupRootViewController() = 0;
};
