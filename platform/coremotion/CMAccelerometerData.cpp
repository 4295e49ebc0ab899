/*
 * Registers the accelerometer sample class as a child of NSObject.
 */
#include "coremotion/CMAccelerometerData.h"

VM_REGISTER_CLASS(CMAccelerometerData, NSObject) {}
