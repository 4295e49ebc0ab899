// The device's marketing name: the table, exact matching, the simulator rule and its end, and
// the identifier as the system-information record's machine field gives it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/utsname.h>

#include <optional>
#include <string>

#include "settings/DeviceModel.h"

namespace {

// Sets or clears SIMULATOR_MODEL_IDENTIFIER for one test and puts it back afterwards.
class SimulatedModel {
public:
    explicit SimulatedModel(const std::optional<std::string>& value) {
        if (const char* old = getenv(kName)) old_ = old;
        if (value)
            setenv(kName, value->c_str(), 1);
        else
            unsetenv(kName);
    }
    ~SimulatedModel() {
        if (old_)
            setenv(kName, old_->c_str(), 1);
        else
            unsetenv(kName);
    }

private:
    static constexpr const char* kName = "SIMULATOR_MODEL_IDENTIFIER";
    std::optional<std::string> old_;
};

TEST(DeviceModelTest, TableRowsMatchExactlyAndAnythingElseComesBackUnchanged) {
    SimulatedModel none(std::nullopt);
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone12,1", "iPhone 11"},
        {"iPad8,10", "iPad Pro (11-inch) (2nd generation)"},
        {"AudioAccessory5,1", "HomePod mini"},
        {"iPod9,1", "iPod touch (7th generation)"},
        {"iPhone10,6", "iPhone X"},
        {"iPad5,1", "iPad mini 4"},
        {"AppleTV6,2", "Apple TV 4K"},
        // Not in the table: a newer device, a letter-case or a trailing-space difference.
        {"iPhone99,9", "iPhone99,9"},
        {"iphone12,1", "iphone12,1"},
        {"iPhone12,1 ", "iPhone12,1 "},
        {"arm64", "arm64"},
        {"", ""},
    };
    for (const auto& [identifier, name] : cases) {
        EXPECT_EQ(modelName(identifier), name) << identifier;
    }
}

TEST(DeviceModelTest, SimulatorHostsNameTheSimulatedDeviceAndTheRuleEnds) {
    struct Case {
        std::optional<std::string> simulated;
        const char* name;
    };
    const Case cases[] = {
        {"iPhone13,2", "Simulator iPhone 12"},
        {std::nullopt, "Simulator iOS"},
        {"Toaster1,1", "Simulator Toaster1,1"},
        // A simulator that names a simulator host: mapped once, not again.
        {"x86_64", "Simulator x86_64"},
        {"i386", "Simulator i386"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.simulated.value_or("(absent)"));
        SimulatedModel model(c.simulated);
        EXPECT_EQ(modelName("x86_64"), c.name);
        EXPECT_EQ(modelName("i386"), c.name);
    }
}

TEST(DeviceModelTest, TheMachineFieldSkipsEveryZeroByteWhereverItStands) {
    char field[256] = {};
    std::string text = "iPhone12,1";
    std::copy(text.begin(), text.end(), field);
    EXPECT_EQ(hardwareIdentifier(field, sizeof field), "iPhone12,1");
    char holes[12] = {'i', 0, 'P', 'a', 'd', 0, 0, '8', ',', '1', '0', 0};
    EXPECT_EQ(hardwareIdentifier(holes, sizeof holes), "iPad8,10");
    // Bytes that are no ASCII character are left out, so the mail stays readable text.
    char high[6] = {'x', '8', static_cast<char>(0xC3), '6', '_', '4'};
    EXPECT_EQ(hardwareIdentifier(high, sizeof high), "x86_4");
}

TEST(DeviceModelTest, TheNameIsWorkedOutOnceFromThisMachineAndKept) {
    struct utsname info {};
    ASSERT_EQ(uname(&info), 0);
    const std::string machine = info.machine;
    std::string expected;
    {
        SimulatedModel model("iPhone12,1");
        expected = modelName(machine);
        EXPECT_EQ(deviceModelName(), expected);
    }
    SimulatedModel changed("iPad8,10");
    EXPECT_EQ(deviceModelName(), expected) << "a later change of the environment is not seen";
    if (machine == "x86_64") {
        EXPECT_EQ(expected, "Simulator iPhone 11");
    }
}

}  // namespace
