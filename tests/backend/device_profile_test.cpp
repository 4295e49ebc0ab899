#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backend/DeviceProfile.h"

TEST(DeviceProfileTest, EveryProfileIsFoundByItsNameAndThePhoneIsTheDefault) {
    std::set<std::string> names;
    for (const auto& p : DeviceProfile::all()) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        auto found = DeviceProfile::named(p.name);
        ASSERT_TRUE(found) << p.name;
        EXPECT_EQ(found->modelIdentifier, p.modelIdentifier);
        EXPECT_LT(p.widthPoints, p.heightPoints) << p.name << " is not portrait";
        EXPECT_EQ(p.idiom == DeviceIdiom::pad, p.name == "tablet") << p.name;
    }
    EXPECT_FALSE(DeviceProfile::named("Phone"));
    EXPECT_FALSE(DeviceProfile::named(""));

    const auto& d = DeviceProfile::defaultProfile();
    EXPECT_EQ(d.name, "phone");
    EXPECT_EQ(d.widthPoints, 390);
    EXPECT_EQ(d.heightPoints, 844);
    EXPECT_EQ(d.scale, 3);
}

TEST(DeviceProfileTest, DeviceOptionPicksTheProfileOrExplainsTheChoice) {
    struct Case {
        std::vector<const char*> args;  // after the program's name
        const char* profile;            // nullptr: an error is expected
    };
    const Case cases[] = {
        {{}, "phone"},
        {{"--device", "se"}, "se"},
        {{"--device=tablet"}, "tablet"},
        {{"--verbose", "--device", "max", "--seed", "7"}, "max"},
        {{"--device", "se", "--device", "plus"}, "plus"},
        {{"--devices", "se"}, "phone"},  // not our option
        {{"--device", "iphone"}, nullptr},
        {{"--device"}, nullptr},
        {{"--device", "--verbose"}, nullptr},
        {{"--device="}, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"velmoras"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        auto profile = parseDeviceOption(static_cast<int>(argv.size()), argv.data(), error);
        std::string where = "velmoras";
        for (const char* a : c.args) where += std::string(" ") + a;
        if (c.profile) {
            ASSERT_TRUE(profile) << where << ": " << error;
            EXPECT_EQ(profile->name, c.profile) << where;
        } else {
            EXPECT_FALSE(profile) << where;
            for (const auto& p : DeviceProfile::all()) {
                EXPECT_NE(error.find(p.name), std::string::npos) << where << ": " << error;
            }
        }
    }

    std::string error;
    const char* unknown[] = {"velmoras", "--device", "iphone"};
    parseDeviceOption(3, unknown, error);
    EXPECT_NE(error.find("\"iphone\""), std::string::npos) << error;
}
