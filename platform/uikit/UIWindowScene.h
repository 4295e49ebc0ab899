#pragma once
// The scene that holds the application's window.

#include <memory>

#include "uikit/UIScene.h"

class UIWindow;

class UIWindowScene : public UIScene {
public:
    VM_CLASS(UIWindowScene, UIScene)
    std::shared_ptr<UIWindow> keyWindow() const { return window.lock(); }
    std::weak_ptr<UIWindow> window;
};
