/*
 * Registers the quick-action class, with no settable properties.
 */
#include "uikit/UIApplicationShortcutItem.h"

VM_REGISTER_CLASS(UIApplicationShortcutItem, NSObject) {}
