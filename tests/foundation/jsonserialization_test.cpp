/*
 * Checks that this parser yields a value only for a complete object or array, and that numbers and
 * flags inside keep their kinds.
 */
#include "foundation/JSONSerialization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(JSONSerializationTest, OnlyAnObjectOrAnArrayAtTheTopParses) {
    struct Case {
        std::string bytes;
        bool parses;
    };
    const std::vector<Case> cases = {
        {"{}", true},
        {" [1, \"a\", null] \n", true},
        {"{\"a\": {\"b\": [true]}}", true},
        {"1", false},
        {"\"text\"", false},
        {"true", false},
        {"null", false},
        {"", false},
        {"{", false},
        {"{} {}", false},
        {"[\"\xff\"]", false},
    };
    // Failure is an empty result with no reason attached, so the text itself is printed to
    // identify the case.
    for (const auto& c : cases) {
        EXPECT_EQ(JSONSerialization::jsonObject(c.bytes).has_value(), c.parses) << c.bytes;
    }
    auto value = JSONSerialization::jsonObject(R"({"n": 1, "r": 1.0, "f": true})");
    ASSERT_TRUE(value);
    EXPECT_TRUE((*value)["n"].isInteger());
    // 1.0 stays a real although its value is whole.
    EXPECT_TRUE((*value)["r"].isReal());
    EXPECT_TRUE((*value)["f"].isFlag());
}

}  // namespace
