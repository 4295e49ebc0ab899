#pragma once
// The screens the desktop program can pretend to be. Sizes are portrait, in points; the frame
// the program draws is scale pixels per point, whatever the desktop display's own density.

#include <optional>
#include <string>
#include <vector>

enum class DeviceIdiom { phone, pad };

struct DeviceProfile {
    std::string name;     // what --device takes
    int widthPoints = 0;  // portrait
    int heightPoints = 0;
    double scale = 1;  // pixels per point
    DeviceIdiom idiom = DeviceIdiom::phone;
    std::string modelIdentifier;  // our own, e.g. "phone-390x844"

    static std::optional<DeviceProfile> named(const std::string& name);
    static const DeviceProfile& defaultProfile();
    static const std::vector<DeviceProfile>& all();
    // "se, phone-667, ..." in the order of all(), for messages and --help.
    static std::string nameList();
};
