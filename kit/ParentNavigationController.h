#pragma once
// A navigation controller with the app's light bar styling. The screen on top of its stack
// answers the status-bar questions (not hidden and the default style for an empty stack), as it
// does for every navigation controller. Only an interface file makes one; navigation
// controllers made in code are plain UINavigationController objects without this styling.

#include <memory>
#include <optional>
#include <string>

#include "uikit/UINavigationController.h"

class ParentNavigationController : public UINavigationController {
public:
    VM_CLASS(ParentNavigationController, UINavigationController)

    // The platform's initialisers, passed on as they are. The default one is also how an
    // interface file makes the controller (a storyboard scene whose "rootViewController" names
    // the scene of its root screen).
    ParentNavigationController();
    explicit ParentNavigationController(
        const std::shared_ptr<UIViewController>& rootViewController);
    explicit ParentNavigationController(const std::optional<std::string>& nibName);
    ParentNavigationController(const std::optional<std::string>& navigationBarClass,
                               const std::optional<std::string>& toolbarClass);

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;

    void styleNavigationBar();
    // Only the light theme exists: styleNavigationBar() passes dark = false.
    void applyNavigationBarTheme(bool dark);
};
