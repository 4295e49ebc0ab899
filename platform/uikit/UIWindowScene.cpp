/*
 * Registers the scene class; its window is held weakly, so keyWindow() can return null.
 */
#include "uikit/UIWindowScene.h"

VM_REGISTER_CLASS(UIWindowScene, UIScene) {}
