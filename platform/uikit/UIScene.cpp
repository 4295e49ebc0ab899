/*
 * Registers the scene class under UIResponder, with no behaviour added here.
 */
#include "uikit/UIScene.h"

VM_REGISTER_CLASS(UIScene, UIResponder) {}
