/*
 * Registers the action class under NSObject, with no properties declared.
 */
#include "uikit/UIAlertAction.h"

VM_REGISTER_CLASS(UIAlertAction, NSObject) {}
