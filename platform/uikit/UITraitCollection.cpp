/*
 * Registers the class, adding no loader properties of its own.
 */
#include "uikit/UITraitCollection.h"

VM_REGISTER_CLASS(UITraitCollection, NSObject) {}
