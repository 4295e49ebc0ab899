#pragma once
// One accelerometer sample, as the motion manager hands it to its handler.

#include "foundation/NSObject.h"

// In g along the device's axes; z runs through the screen, about +1 with the screen facing the
// floor, about -1 facing the ceiling and about 0 with the device upright.
struct CMAcceleration {
    double x = 0;
    double y = 0;
    double z = 0;
};

class CMAccelerometerData : public NSObject {
public:
    VM_CLASS(CMAccelerometerData, NSObject)

    CMAccelerometerData() = default;
    CMAccelerometerData(CMAcceleration value, double time) : acceleration(value), timestamp(time) {}

    CMAcceleration acceleration;
    double timestamp = 0;  // run-loop time of the sample, in seconds
};
