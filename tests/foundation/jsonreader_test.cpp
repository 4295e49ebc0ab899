/*
 * Checks what the JSON reader accepts, how it words a refusal and which kinds its values get.
 * Refused texts go through the tree reader as well, and both must give the same description, so a
 * change to one reader's messages needs the same change in the other.
 */
#include "foundation/JSONReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/JSONTree.h"

namespace {

std::string nested(size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JSONReaderTest, NestingUpToTheLimitReadsAndDeeperIsRefusedWithItsPlace) {
    EXPECT_TRUE(JSONReader::read(nested(JSONReader::maxDepth), "a.json"));
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {nested(JSONReader::maxDepth + 1), "a.json: line 1, column 257: nested deeper than 256"},
        {nested(50000), "a.json: line 1, column 257: nested deeper than 256"},
        {"{\"a\":\n" + std::string(30000, '['), "a.json: line 2, column 256: nested deeper"},
        // Brackets in text are not nesting, so the place is the real bracket's.
        {"[\"[[[[\\\"[[\"," + nested(300), "line 1, column 268: nested deeper than 256"},
        {"[1e999]", "a.json: line 1, column 6: number overflow parsing '1e999'"},
        {"[-1e999]", "number overflow"},
        {"{\n  \"a\": tru\n}", "a.json: line 2, column 11: syntax error"},
        {"", "a.json: syntax error"},
        {"[1] [2]", "a.json: line 1, column 5:"},
        {"[\"\xff\"]", "ill-formed UTF-8"},
    };
    for (const auto& c : cases) {
        // Some texts run to tens of thousands of brackets, so the trace shows only their start.
        SCOPED_TRACE(c.text.substr(0, 40));
        JSONReadError error;
        EXPECT_FALSE(JSONReader::read(c.text, "a.json", &error));
        EXPECT_NE(error.description().find(c.expected), std::string::npos) << error.description();
        // The tree reader refuses the same texts in the same words.
        JSONReadError treeError;
        EXPECT_FALSE(readJSONTree<nlohmann::ordered_json>(c.text, "a.json", treeError));
        EXPECT_EQ(treeError.description(), error.description());
    }
}

TEST(JSONReaderTest, ValuesKeepTheirKindsAndTheLastOfARepeatedKeyWins) {
    auto value = JSONReader::read(
        R"({"n": 1, "r": 1.0, "f": false, "t": "x", "z": null, "big": 18446744073709551615,
            "l": [1, [2, {}]], "k": 1, "k": 2})",
        "b.json");
    ASSERT_TRUE(value);
    EXPECT_TRUE((*value)["n"].isInteger());
    EXPECT_TRUE((*value)["r"].isReal());
    EXPECT_EQ((*value)["f"], Any(false));
    EXPECT_EQ((*value)["t"], Any("x"));
    EXPECT_TRUE((*value)["z"].isNone());
    // A null keeps its key in the map and is not dropped.
    EXPECT_TRUE(value->asMap()->count("z"));
    EXPECT_EQ((*value)["big"], Any(18446744073709551615.0)) << "past int64 a number is a real";
    EXPECT_EQ((*value)["l"], Any(AnyList{1, AnyList{2, AnyMap{}}}));
    EXPECT_EQ((*value)["k"], Any(2));
    // A lone value at the top is accepted here, with the spaces around it skipped.
    EXPECT_EQ(JSONReader::read("  \"top\" ", "c.json"), Any("top"));
}

}  // namespace
