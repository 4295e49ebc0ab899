/*
 * Registers WKNavigation under NSObject, with nothing added in the body.
 */
#include "webkit/WKNavigation.h"

VM_REGISTER_CLASS(WKNavigation, NSObject) {}
