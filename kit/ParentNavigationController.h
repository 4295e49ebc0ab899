#pragma once
// A navigation controller with the app's light bar styling, which lets the screen on top of
// its stack answer the status-bar questions. Only an interface file makes one; navigation
// controllers made in code are plain UINavigationController objects without this styling.

#include <memory>

#include "uikit/UINavigationController.h"

class ParentNavigationController : public UINavigationController {
public:
    VM_CLASS(ParentNavigationController, UINavigationController)

    ParentNavigationController();
    explicit ParentNavigationController(
        const std::shared_ptr<UIViewController>& rootViewController);

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    // The top screen's answers; not hidden and the default style for an empty stack.
    bool prefersStatusBarHidden() const override;
    UIStatusBarStyle preferredStatusBarStyle() const override;

    void styleNavigationBar();
    // Only the light theme exists: styleNavigationBar() passes dark = false.
    void applyNavigationBarTheme(bool dark);
};
