/*
 * Registers the icon class, with no settable properties.
 */
#include "uikit/UIApplicationShortcutIcon.h"

VM_REGISTER_CLASS(UIApplicationShortcutIcon, NSObject) {}
