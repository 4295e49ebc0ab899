/*
 * Keeps a fixed table of screen profiles, built on first use, and finds entries in it by exact
 * name; lookups return copies, and an unknown name gives nothing.
 */
#include "backend/DeviceProfile.h"

const std::vector<DeviceProfile>& DeviceProfile::all() {
    static const std::vector<DeviceProfile> profiles = {
        {"se", 320, 568, 2, DeviceIdiom::phone, "phone-320x568"},
        {"phone-667", 375, 667, 2, DeviceIdiom::phone, "phone-375x667"},
        {"plus", 414, 736, 3, DeviceIdiom::phone, "phone-414x736"},
        {"phone", 390, 844, 3, DeviceIdiom::phone, "phone-390x844"},
        {"max", 414, 896, 2, DeviceIdiom::phone, "phone-414x896"},
        {"tablet", 768, 1024, 2, DeviceIdiom::pad, "pad-768x1024"},
    };
    return profiles;
}

std::optional<DeviceProfile> DeviceProfile::named(const std::string& name) {
    for (const auto& p : all()) {
        if (p.name == name) return p;
    }
    return std::nullopt;
}

const DeviceProfile& DeviceProfile::defaultProfile() {
    // Dereferenced without a check, so the table must keep an entry called "phone".
    static const DeviceProfile profile = *named("phone");
    return profile;
}

std::string DeviceProfile::nameList() {
    std::string out;
    for (const auto& p : all()) {
        // The separator goes before each name but the first, so none trails.
        if (!out.empty()) out += ", ";
        out += p.name;
    }
    return out;
}
