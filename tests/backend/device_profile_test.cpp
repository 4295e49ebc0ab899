/*
 * Checks that device profiles have unique names, can be looked up by them and are portrait, and
 * that the default has the expected size.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backend/DeviceProfile.h"

TEST(DeviceProfileTest, EveryProfileIsFoundByItsNameAndThePhoneIsTheDefault) {
    std::set<std::string> names;
    for (const auto& p : DeviceProfile::all()) {
        // The second member is false for a name already in the set.
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        auto found = DeviceProfile::named(p.name);
        ASSERT_TRUE(found) << p.name;
        EXPECT_EQ(found->modelIdentifier, p.modelIdentifier);
        EXPECT_LT(p.widthPoints, p.heightPoints) << p.name << " is not portrait";
        EXPECT_EQ(p.idiom == DeviceIdiom::pad, p.name == "tablet") << p.name;
    }
    // The lookup minds upper and lower case.
    EXPECT_FALSE(DeviceProfile::named("Phone"));
    EXPECT_FALSE(DeviceProfile::named(""));

    const auto& d = DeviceProfile::defaultProfile();
    EXPECT_EQ(d.name, "phone");
    EXPECT_EQ(d.widthPoints, 390);
    EXPECT_EQ(d.heightPoints, 844);
    EXPECT_EQ(d.scale, 3);
}
