#include "backend/DeviceProfile.h"

#include <string_view>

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
    static const DeviceProfile profile = *named("phone");
    return profile;
}

std::string DeviceProfile::nameList() {
    std::string out;
    for (const auto& p : all()) {
        if (!out.empty()) out += ", ";
        out += p.name;
    }
    return out;
}

std::optional<DeviceProfile> parseDeviceOption(int argc, const char* const* argv,
                                               std::string& error) {
    constexpr std::string_view option = "--device";
    std::optional<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == option) {
            if (i + 1 >= argc || !argv[i + 1] || std::string_view(argv[i + 1]).starts_with("--")) {
                error = "--device needs a name; choose one of: " + DeviceProfile::nameList();
                return std::nullopt;
            }
            chosen = argv[++i];
        } else if (arg.starts_with(option) && arg.size() > option.size() &&
                   arg[option.size()] == '=') {
            chosen = std::string(arg.substr(option.size() + 1));
        }
    }
    if (!chosen) return DeviceProfile::defaultProfile();
    if (chosen->empty()) {
        error = "--device needs a name; choose one of: " + DeviceProfile::nameList();
        return std::nullopt;
    }
    if (auto profile = DeviceProfile::named(*chosen)) return profile;
    error = "unknown device \"" + *chosen + "\"; choose one of: " + DeviceProfile::nameList();
    return std::nullopt;
}
