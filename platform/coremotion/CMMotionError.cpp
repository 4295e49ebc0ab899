/*
 * Registers the motion error class as a child of NSObject.
 */
#include "coremotion/CMMotionError.h"

VM_REGISTER_CLASS(CMMotionError, NSObject) {}
