/*
 * Checks the small settings helpers: turning stored values into text, reading the version from a
 * bundle and forming the links that screens open. The tests share no state, and the version test
 * writes bundle folders of its own beside the shipped one. What matters most throughout is the
 * difference between no value and an empty text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Bundle.h"
#include "foundation/URL.h"
#include "services/AddressSettings.h"
#include "services/GlobalValues.h"

namespace fs = std::filesystem;

namespace {

TEST(SettingsTest, StringValueGivesTextForEveryKind) {
    const AnyMap map = {{"text", "a b"},  {"whole", 12},   {"real", 1.5}, {"true", true},
                        {"false", false}, {"null", Any()}, {"empty", ""}};
    // Booleans become "1" and "0", not words. A null, an empty text and a missing key all give an
    // empty text, so a caller cannot tell them apart.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"text", "a b"}, {"whole", "12"}, {"real", "1.5"}, {"true", "1"},
        {"false", "0"},  {"null", ""},    {"empty", ""},   {"missing", ""},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(stringValue(key, map), text) << key;
}

TEST(SettingsTest, AppVersionComesFromTheInfoResource) {
    EXPECT_EQ(appVersion(), std::optional<std::string>("1.0")) << "the shipped bundle";

    // Needs XDG_DATA_HOME to be set, as a path cannot be built from the null that getenv gives
    // otherwise.
    const fs::path root = fs::path(std::getenv("XDG_DATA_HOME")) / "version bundles";
    struct Case {
        const char* name;
        std::optional<std::string> info;
        std::optional<std::string> version;
    };
    // No version comes back when Info is absent or is not an object. An object without the key
    // gives an empty text instead, and the number 4 is turned into "4".
    const std::vector<Case> cases = {
        {"no Info", {}, {}},
        {"Info without the key", R"({"CFBundleName": "Velmoras"})", ""},
        {"Info with the key", R"({"CFBundleShortVersionString": "2.3"})", "2.3"},
        {"a number for the version", R"({"CFBundleShortVersionString": 4})", "4"},
        {"Info that is not an object", R"(["2.3"])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = root / c.name;
        fs::create_directories(folder);
        // The file is written only when the case has contents for it; the first case leaves its
        // folder empty.
        if (c.info) std::ofstream(folder / "Info.json") << *c.info;
        EXPECT_EQ(appVersion(Bundle(folder.string())), c.version);
    }
}

TEST(SettingsTest, AddressesFormTheLinksTheScreensOpen) {
    // The two links differ only in the case of "id", so each is compared in full.
    EXPECT_EQ(writeReviewLinkLowerId(),
              "https://apps.example.com/app/id7350418269?action=write-review");
    EXPECT_EQ(writeReviewLinkUpperId(),
              "https://apps.example.com/app/ID7350418269?action=write-review");
    for (const std::string& link : {writeReviewLinkLowerId(), writeReviewLinkUpperId()}) {
        // Parsing proves that the link forms a URL and that its query survives, not just that the
        // text looks right.
        auto url = URL::fromString(link);
        ASSERT_TRUE(url) << link;
        EXPECT_EQ(url->query(), "action=write-review");
    }
    EXPECT_EQ(URL::fromString(termsPageUrl)->path(), "/terms");
    EXPECT_EQ(URL::fromString(privacyPageUrl)->path(), "/privacy");
    EXPECT_TRUE(URL::fromString(std::string("mailto:") + supportMailbox));
}

}  // namespace
