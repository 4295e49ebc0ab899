/*
 * Turns the system's raw machine field into a readable device name. The bytes are first filtered
 * into an identifier, the identifier then meets the simulator rule, and a fixed table gives the
 * name or hands the identifier back. The table and the finished name are built once, on first use,
 * and only read from then on. The two steps in between keep no state, so they can be called with
 * made-up input, though the simulator rule also reads the process environment.
 */
#include "settings/DeviceModel.h"

#include <sys/utsname.h>

#include <cstring>
#include <map>

#include "foundation/ProcessInfo.h"

namespace {

// Built inside the function on first use, so it is ready even when a static initializer in another
// file asks for a name.
const std::map<std::string, std::string>& modelTable() {
    // Rows are grouped by product for reading; the map sorts them itself. Several identifiers may
    // share one name, but each key must stand once, since the map would silently drop a repeated
    // one. Numbers follow no rule ("iPhone10,4" is an iPhone 8, "iPhone10,3" an iPhone X), so each
    // model needs a row of its own.
    static const std::map<std::string, std::string> table = {
        {"iPod5,1", "iPod touch (5th generation)"},
        {"iPod7,1", "iPod touch (6th generation)"},
        {"iPod9,1", "iPod touch (7th generation)"},
        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "iPhone 4"},
        {"iPhone3,3", "iPhone 4"},
        {"iPhone4,1", "iPhone 4s"},
        {"iPhone5,1", "iPhone 5"},
        {"iPhone5,2", "iPhone 5"},
        {"iPhone5,3", "iPhone 5c"},
        {"iPhone5,4", "iPhone 5c"},
        {"iPhone6,1", "iPhone 5s"},
        {"iPhone6,2", "iPhone 5s"},
        {"iPhone7,2", "iPhone 6"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone8,1", "iPhone 6s"},
        {"iPhone8,2", "iPhone 6s Plus"},
        {"iPhone8,4", "iPhone SE"},
        {"iPhone9,1", "iPhone 7"},
        {"iPhone9,3", "iPhone 7"},
        {"iPhone9,2", "iPhone 7 Plus"},
        {"iPhone9,4", "iPhone 7 Plus"},
        {"iPhone10,1", "iPhone 8"},
        {"iPhone10,4", "iPhone 8"},
        {"iPhone10,2", "iPhone 8 Plus"},
        {"iPhone10,5", "iPhone 8 Plus"},
        {"iPhone10,3", "iPhone X"},
        {"iPhone10,6", "iPhone X"},
        {"iPhone11,2", "iPhone XS"},
        {"iPhone11,4", "iPhone XS Max"},
        {"iPhone11,6", "iPhone XS Max"},
        {"iPhone11,8", "iPhone XR"},
        {"iPhone12,1", "iPhone 11"},
        {"iPhone12,3", "iPhone 11 Pro"},
        {"iPhone12,5", "iPhone 11 Pro Max"},
        {"iPhone12,8", "iPhone SE (2nd generation)"},
        {"iPhone13,1", "iPhone 12 mini"},
        {"iPhone13,2", "iPhone 12"},
        {"iPhone13,3", "iPhone 12 Pro"},
        {"iPhone13,4", "iPhone 12 Pro Max"},
        {"iPad2,1", "iPad 2"},
        {"iPad2,2", "iPad 2"},
        {"iPad2,3", "iPad 2"},
        {"iPad2,4", "iPad 2"},
        {"iPad3,1", "iPad (3rd generation)"},
        {"iPad3,2", "iPad (3rd generation)"},
        {"iPad3,3", "iPad (3rd generation)"},
        {"iPad3,4", "iPad (4th generation)"},
        {"iPad3,5", "iPad (4th generation)"},
        {"iPad3,6", "iPad (4th generation)"},
        {"iPad6,11", "iPad (5th generation)"},
        {"iPad6,12", "iPad (5th generation)"},
        {"iPad7,5", "iPad (6th generation)"},
        {"iPad7,6", "iPad (6th generation)"},
        {"iPad7,11", "iPad (7th generation)"},
        {"iPad7,12", "iPad (7th generation)"},
        {"iPad11,6", "iPad (8th generation)"},
        {"iPad11,7", "iPad (8th generation)"},
        {"iPad4,1", "iPad Air"},
        {"iPad4,2", "iPad Air"},
        {"iPad4,3", "iPad Air"},
        {"iPad5,3", "iPad Air 2"},
        {"iPad5,4", "iPad Air 2"},
        {"iPad11,3", "iPad Air (3rd generation)"},
        {"iPad11,4", "iPad Air (3rd generation)"},
        {"iPad13,1", "iPad Air (4th generation)"},
        {"iPad13,2", "iPad Air (4th generation)"},
        {"iPad2,5", "iPad mini"},
        {"iPad2,6", "iPad mini"},
        {"iPad2,7", "iPad mini"},
        {"iPad4,4", "iPad mini 2"},
        {"iPad4,5", "iPad mini 2"},
        {"iPad4,6", "iPad mini 2"},
        {"iPad4,7", "iPad mini 3"},
        {"iPad4,8", "iPad mini 3"},
        {"iPad4,9", "iPad mini 3"},
        {"iPad5,1", "iPad mini 4"},
        {"iPad5,2", "iPad mini 4"},
        {"iPad11,1", "iPad mini (5th generation)"},
        {"iPad11,2", "iPad mini (5th generation)"},
        {"iPad6,3", "iPad Pro (9.7-inch)"},
        {"iPad6,4", "iPad Pro (9.7-inch)"},
        {"iPad7,3", "iPad Pro (10.5-inch)"},
        {"iPad7,4", "iPad Pro (10.5-inch)"},
        {"iPad8,1", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,2", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,3", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,4", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,9", "iPad Pro (11-inch) (2nd generation)"},
        {"iPad8,10", "iPad Pro (11-inch) (2nd generation)"},
        {"iPad6,7", "iPad Pro (12.9-inch) (1st generation)"},
        {"iPad6,8", "iPad Pro (12.9-inch) (1st generation)"},
        {"iPad7,1", "iPad Pro (12.9-inch) (2nd generation)"},
        {"iPad7,2", "iPad Pro (12.9-inch) (2nd generation)"},
        {"iPad8,5", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,6", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,7", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,8", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,11", "iPad Pro (12.9-inch) (4th generation)"},
        {"iPad8,12", "iPad Pro (12.9-inch) (4th generation)"},
        {"AppleTV5,3", "Apple TV"},
        {"AppleTV6,2", "Apple TV 4K"},
        {"AudioAccessory1,1", "HomePod"},
        {"AudioAccessory5,1", "HomePod mini"},
    };
    return table;
}

// Whole-string matches only: "arm64" is not a host here and would come back from the table
// unchanged.
bool isSimulatorHost(const std::string& identifier) {
    return identifier == "i386" || identifier == "x86_64";
}

// The table, or the identifier unchanged.
std::string tableName(const std::string& identifier) {
    const auto& table = modelTable();
    auto row = table.find(identifier);
    return row == table.end() ? identifier : row->second;
}

}  // namespace

// "iPhone12,1" gives "iPhone 11" straight from the table. "x86_64" with the variable set to
// "iPhone12,1" gives "Simulator iPhone 11", and without the variable "Simulator iOS".
std::string modelName(const std::string& forIdentifier) {
    if (!isSimulatorHost(forIdentifier)) return tableName(forIdentifier);
    // Held in a local so that find and end below refer to the same map.
    auto environment = ProcessInfo::processInfo().environment();
    auto simulated = environment.find("SIMULATOR_MODEL_IDENTIFIER");
    // A variable that is set but empty counts as found, which leaves just "Simulator ". The
    // default "iOS" has no table row, so it passes through the lookup as it is.
    std::string model = simulated == environment.end() ? "iOS" : simulated->second;
    // A simulated model that names a simulator host again goes through the table only: the
    // simulator rule applies once, so this always ends.
    return "Simulator " + tableName(model);
}

// Needs size readable bytes but no terminator, because a zero byte is skipped and the scan goes
// on: 'i', 0, 'P' gives "iP". A size of 0 gives an empty identifier.
std::string hardwareIdentifier(const char* machine, size_t size) {
    std::string identifier;
    for (size_t i = 0; i < size; ++i) {
        // Where plain char is signed, a byte such as 0xC3 would be negative and pass the test
        // below 128; the unsigned cast makes it 195.
        auto byte = static_cast<unsigned char>(machine[i]);
        if (byte != 0 && byte < 128) identifier.push_back(static_cast<char>(byte));
    }
    return identifier;
}

const std::string& deviceModelName() {
    static const std::string name = [] {
        struct utsname info;
        // The whole field is read, past its terminator, so bytes that uname leaves alone must be
        // zero or stray stack contents would join the identifier. If the call fails and writes
        // nothing, the name is empty.
        std::memset(&info, 0, sizeof info);
        ::uname(&info);
        return modelName(hardwareIdentifier(info.machine, sizeof info.machine));
    }();
    return name;
}
