/*
 * Checks how a JSON file in the main bundle becomes the list of categories: which rows are taken,
 * in what order, and what the console says when the file cannot be used. The loading cases write a
 * file through content(), let a new CategoryStore load it and compare the result with the category
 * tables. The main bundle path and the console lines are shared by the whole process, so the
 * fixture sets up both before a case and puts the shipped bundle back after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/BundleJSON.h"
#include "content/CategoryStore.h"
#include "content/CategoryTable.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"

namespace fs = std::filesystem;

namespace {

// Each case gets a bundle of its own, in a folder with a blank in its name so the path has
// to survive the trip through a file URL.
class CategoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle_ = fs::path(std::getenv("XDG_DATA_HOME")) / "test bundle";
        // TearDown leaves the folder on disk, so a file from the case before has to go here, or a
        // case could load it.
        fs::remove_all(bundle_);
        fs::create_directories(bundle_ / "content");
        Bundle::setMainBundlePath(bundle_.string());
        Console::clear();
    }
    void TearDown() override { Bundle::setMainBundlePath(std::getenv("VELMORAS_BUNDLE")); }

    // Writes the content file; a fresh main bundle so the new file is found.
    void content(const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the text is written out
        // before the bundle is set again. Binary mode keeps the bytes as given.
        std::ofstream(bundle_ / "content" / "NEW_Velmoras_Categories.json", std::ios::binary)
            << text;
        Bundle::setMainBundlePath(bundle_.string());
    }
    static std::vector<std::string> keysOf(const CategoryStore& store) {
        std::vector<std::string> keys;
        for (const auto& c : store.arrAllAffirmations) keys.push_back(c->key.value_or("<none>"));
        return keys;
    }
    // Every table key with one word each, as JSON members, except the ones named.
    static std::string allKeysExcept(const std::vector<std::string>& left,
                                     const std::string& extra = "") {
        std::string out = "{" + extra;
        for (auto key : arrCategoryKeys) {
            if (std::find(left.begin(), left.end(), key) != left.end()) continue;
            // The length tells whether a comma is due: with no extra member out is still the
            // single brace, so the first key gets none; after an extra member it is longer and the
            // comma comes first.
            if (out.size() > 1) out += ",";
            out += "\"" + std::string(key) + "\": [\"w\"]";
        }
        return out + "}";
    }
    static std::vector<std::string> tableKeysExcept(const std::vector<std::string>& left) {
        std::vector<std::string> out;
        for (auto key : arrCategoryKeys) {
            if (std::find(left.begin(), left.end(), key) == left.end()) out.emplace_back(key);
        }
        return out;
    }

    fs::path bundle_;
};

TEST_F(CategoriesTest, EveryRowInTableOrderWhateverTheFileOrder) {
    std::string text = "{";
    // The test reads row before the decrement, so the body sees categoryCount - 1 down to 0. Row 0
    // is written last and gets no comma.
    for (size_t row = categoryCount; row-- > 0;) {
        // Having zebra before ant would show any sorting of the words, and the row number ties a
        // list to its key.
        text += "\"" + std::string(arrCategoryKeys[row]) + "\": [\"zebra\", \"ant\", \"row " +
                std::to_string(row) + "\"]" + (row ? "," : "");
    }
    content(text + "}");
    CategoryStore store;
    store.loadCategories();

    ASSERT_EQ(store.arrAllAffirmations.size(), categoryCount);
    EXPECT_EQ(store.dictAllAffirmations.size(), categoryCount);
    for (size_t row = 0; row < categoryCount; ++row) {
        const auto& c = *store.arrAllAffirmations[row];
        SCOPED_TRACE(row);
        EXPECT_EQ(c.key, std::string(arrCategoryKeys[row]));
        EXPECT_EQ(c.description, std::string(arrCategoryDescriptions[row]));
        EXPECT_EQ(c.categoryImage, c.categoryName);
        EXPECT_EQ(c.arrAffirmations,
                  (std::vector<std::string>{"zebra", "ant", "row " + std::to_string(row)}));
    }
    EXPECT_EQ(store.arrAllAffirmations[0]->categoryName, "ALL");
    EXPECT_EQ(store.arrAllAffirmations[3]->categoryName, "ACT IT OUT");
    EXPECT_EQ(store.arrAllAffirmations[4]->description,
              "Welcome to class. See how many common claassroom items you can describe to earn an "
              "A+.  ");

    // Only the path of the file that was found is printed.
    ASSERT_EQ(Console::lines().size(), 1u);
    // The folder's blank must come back as a blank here, not in its escaped URL form.
    EXPECT_EQ(Console::lines()[0].line,
              (bundle_ / "content" / "NEW_Velmoras_Categories.json").string());
}

TEST_F(CategoriesTest, RowsTheFileDoesNotProvideAsTextListsAreLeftOut) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> keys;
    };
    const std::string food = "FOOD (Locked)";
    // A row needs its table key matched exactly, case and marker included, and a list holding
    // nothing but texts; one wrong element drops the whole row, not just that word. An unknown key
    // such as FOOD does not disturb the others. In the last case the file has GREEN ITEMS before
    // ALL, yet ALL comes first as in the table.
    const std::vector<Case> cases = {
        {"no FOOD", allKeysExcept({food}), tableKeysExcept({food})},
        {"FOOD without its marker", allKeysExcept({food}, "\"FOOD\": [\"w\"]"),
         tableKeysExcept({food})},
        {"FOOD both ways", allKeysExcept({}, "\"FOOD\": [\"w\"]"), tableKeysExcept({})},
        {"a number among the words", allKeysExcept({food}, "\"FOOD (Locked)\": [\"w\", 1]"),
         tableKeysExcept({food})},
        {"a text for the words", allKeysExcept({food}, "\"FOOD (Locked)\": \"w\""),
         tableKeysExcept({food})},
        {"null for the words", allKeysExcept({food}, "\"FOOD (Locked)\": null"),
         tableKeysExcept({food})},
        {"an object for the words", allKeysExcept({food}, "\"FOOD (Locked)\": {\"a\": \"w\"}"),
         tableKeysExcept({food})},
        {"a list inside the words", allKeysExcept({food}, "\"FOOD (Locked)\": [[\"w\"]]"),
         tableKeysExcept({food})},
        {"other case", allKeysExcept({food}, "\"food (locked)\": [\"w\"]"),
         tableKeysExcept({food})},
        {"only two rows",
         R"j({"GREEN ITEMS (Locked)": ["w"], "ALL (Unlocked)": []})j",
         {"ALL (Unlocked)", "GREEN ITEMS (Locked)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content(c.file);
        CategoryStore store;
        store.loadCategories();
        EXPECT_EQ(keysOf(store), c.keys);
        EXPECT_FALSE(store.dictAllAffirmations.empty()) << "the whole object is kept";
    }
    // "ACT IT OUT" follows "ANIMALS" when FOOD is gone.
    EXPECT_EQ(tableKeysExcept({food})[2], "ACT IT OUT (Locked)");
}

TEST_F(CategoriesTest, EmptyWordListStillGivesTheCategory) {
    // The key unused is not in the table, so it makes no row, but it stays in the dictionary with
    // its number.
    content(R"j({"ANIMALS (Locked)": [], "unused": 1})j");
    CategoryStore store;
    store.loadCategories();
    ASSERT_EQ(store.arrAllAffirmations.size(), 1u);
    EXPECT_TRUE(store.arrAllAffirmations[0]->arrAffirmations.empty());
    EXPECT_EQ(store.dictAllAffirmations.at("unused"), Any(1));
}

TEST_F(CategoriesTest, UnusableFileGivesNoCategoryAtAllAndSaysWhereItFailed) {
    struct Case {
        const char* name;
        std::string file;
        std::string said;  // what the console line after the path must hold
    };
    // The text before the brackets is 19 characters long, so column 275 holds the 256th bracket.
    // The object around them is level 1, which makes that bracket level 257, the first one past
    // the limit.
    const std::string deep =
        "{\"ALL (Unlocked)\": " + std::string(50000, '[') + std::string(50000, ']') + "}";
    // Columns count from 1. In the unclosed object the second line is 23 characters long and the
    // error is placed at its last one; in the UTF-8 case the bad byte is the 22nd.
    const std::vector<Case> cases = {
        {"top level is a list", R"j([{"ALL (Unlocked)": ["w"]}])j", "must be a JSON object"},
        {"top level is a number", "3", "must be a JSON object"},
        {"not JSON", "{\n\"ALL (Unlocked)\": [\"w\"]",
         "NEW_Velmoras_Categories.json: line 2, column 23:"},
        {"empty file", "", "NEW_Velmoras_Categories.json: "},
        {"not UTF-8", "{\"ALL (Unlocked)\": [\"\xff\"]}", "line 1, column 22:"},
        {"a number past any double", "{\"ALL (Unlocked)\": [1e999]}",
         "number overflow parsing '1e999'"},
        {"nested 50,000 deep", deep, "line 1, column 275: nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content(c.file);
        Console::clear();
        CategoryStore store;
        store.loadCategories();
        EXPECT_TRUE(store.arrAllAffirmations.empty());
        EXPECT_TRUE(store.dictAllAffirmations.empty());
        // The first line is the path of the file found, the second the reason it was refused.
        ASSERT_EQ(Console::lines().size(), 2u);
        EXPECT_NE(Console::lines()[1].line.find(c.said), std::string::npos)
            << Console::lines()[1].line;
        EXPECT_FALSE(loadJSONFromBundle("NEW_Velmoras_Categories"));
    }

    fs::remove(bundle_ / "content" / "NEW_Velmoras_Categories.json");
    Bundle::setMainBundlePath(bundle_.string());
    Console::clear();
    CategoryStore store;
    store.loadCategories();
    EXPECT_TRUE(store.arrAllAffirmations.empty());
    EXPECT_TRUE(Console::lines().empty()) << "a missing file prints nothing";
}

TEST_F(CategoriesTest, CategoryNameDropsTheMarkerAndTheBlanksAround) {
    // A marker is taken out from the middle as well as from the end, and the blanks are trimmed
    // afterwards. (Unlocked) goes first: in (Un(Locked)locked) it is not found, then taking out
    // (Locked) joins the ends into a new (Unlocked), which stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ALL (Unlocked)", "ALL"},
        {"ACT IT OUT (Locked)", "ACT IT OUT"},
        {"FOOD", "FOOD"},
        {" \t\nRED (Locked) (Locked)\r\n", "RED"},
        {"A(Locked)B", "AB"},
        {"BLUE (locked)", "BLUE (locked)"},
        // The markers go in a fixed order, so one can be left behind by the other.
        {"(Un(Locked)locked)", "(Unlocked)"},
        {"\xC2\xA0GREEN\xE3\x80\x80", "GREEN"},
        {"(Locked)", ""},
    };
    for (const auto& [key, name] : cases) {
        CategoryDataModel c(key, {}, key, "d ");
        EXPECT_EQ(c.categoryName, name) << key;
        EXPECT_EQ(c.categoryImage, name) << key;
        EXPECT_EQ(c.key, key);
        EXPECT_EQ(c.description, "d ");
    }
    CategoryDataModel blank;
    EXPECT_FALSE(blank.key || blank.categoryName || blank.categoryImage || blank.description);
}

}  // namespace

namespace {

TEST(ShippedContentTest, EveryCategoryLoadsWithWords) {
    Bundle::setMainBundlePath(std::getenv("VELMORAS_BUNDLE"));
    CategoryStore store;
    store.loadCategories();
    ASSERT_EQ(store.arrAllAffirmations.size(), categoryCount);
    for (const auto& category : store.arrAllAffirmations) {
        // An empty list still makes a category, so the count above would not notice missing words.
        EXPECT_FALSE(category->arrAffirmations.empty()) << *category->key;
    }
}

}  // namespace
