// The scripted driver as its users meet it: the script's words, its errors by line, the dump,
// and the application's outgoing links as the driver records them.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Script.h"
#include "foundation/RunLoop.h"
#include "hosted/ImageLoader.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "uikit/UIApplication.h"

// Blank and comment lines produce no entry but still count, so the tap is the first entry and
// carries number 3.
TEST(ScriptTest, WordsQuotesEscapesAndComments) {
    std::string error;
    auto lines = parseScript(
        "# a comment\n\n  tap \"HELP US\"   # why\nset k \"a \\\"q\\\" \\\\ b\"\nwait 1.5", error);
    ASSERT_TRUE(lines) << error;
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[0].number, 3);
    EXPECT_EQ((*lines)[0].words, (std::vector<std::string>{"tap", "HELP US"}));
    // One flag per word, in step with the words: it records that "HELP US" was quoted and tap was
    // not, which the words alone no longer show.
    EXPECT_EQ((*lines)[0].quoted, (std::vector<bool>{false, true}));
    EXPECT_EQ((*lines)[1].words[2], "a \"q\" \\ b");
    EXPECT_EQ((*lines)[2].words, (std::vector<std::string>{"wait", "1.5"}));

    // rest(1) gives the text after the first word with its inner quotes intact, as JSON needs,
    // while the note after the closing bracket is dropped.
    auto json = parseScript("branding [{\"app_url\": \"https://x.example/#top\"}] # note", error);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)[0].rest(1), "[{\"app_url\": \"https://x.example/#top\"}]")
        << "a # inside JSON text is not a comment";

    // An unclosed quote fails the whole parse, and the message must say which line it was on.
    EXPECT_FALSE(parseScript("tap \"open", error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST(DriverTest, FailuresNameTheLineAndTheReason) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"launch\nfly away", "line 2: unknown command 'fly'"},
        {"launch\ntap nothingHere", "line 2: no visible target nothingHere"},
        {"launch\ntap \"No Such Text\"", "line 2: no visible target \"No Such Text\""},
        {"launch\nset isAllSetup true", "line 2: set must come before launch"},
        {"launch\nwait soon", "line 2: wait: 'soon' is not a number"},
        {"set isAllSetup {oops", "line 1: set: '{oops' is not JSON"},
    };
    // Each script gets a harness of its own, because most of them launch and a launched driver
    // refuses further settings.
    for (const auto& c : cases) {
        AppHarness driver;
        try {
            driver.runScript(c.script);
            // Reached only when the script ran through without throwing.
            ADD_FAILURE() << "no failure for: " << c.script;
        } catch (const DriverError& e) {
            // The expected text need only be part of the message, so wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// A quoted word is stored as text and a bare number as an integer; the 1 for isSoundEnable must
// not turn into a flag on the way through launch and the dump.
TEST(DriverTest, SettingsKeepTheirKindsAndTheDumpDescribesTheWindow) {
    AppHarness driver;
    driver.runScript(
        "set isAllSetup \"yes\"\nset RateCountGameOver 3\nset isSoundEnable 1\nlaunch\nwait 2");
    auto dump = driver.dump();
    // Launching takes no time on the manual clock, so the two seconds waited are the whole
    // reading.
    EXPECT_DOUBLE_EQ(*dump["time"].asReal(), 2.0);
    EXPECT_TRUE(dump["settings"]["isAllSetup"].isText());
    EXPECT_TRUE(dump["settings"]["RateCountGameOver"].isInteger());
    EXPECT_TRUE(dump["settings"]["isSoundEnable"].isInteger())
        << "launch leaves a stored value of any kind alone";
    EXPECT_EQ(*dump["window"]["orientation"].asText(), "portrait");
    EXPECT_EQ(*dump["window"]["rootClass"].asText(), "UINavigationController");
    // Stops the test before the next line dereferences a list that is not there.
    ASSERT_TRUE(dump["screens"].isList());
    EXPECT_FALSE(dump["screens"].asList()->empty());
    EXPECT_TRUE(dump["top"].isText());
    // With no collector configured, nothing the launch queued has been acknowledged.
    EXPECT_TRUE(dump["pending"]["analytics"].isInteger());
    EXPECT_EQ(dump["pending"]["crashReports"], Any(0LL));
}

TEST(DriverTest, TheDumpGivesAViewItsTagOnlyWhenItHasOne) {
    AppHarness driver;
    launchAtHome(driver);
    ASSERT_TRUE(openGeneralFromHome(driver));
    std::vector<long long> tags;
    // The named copy keeps the list alive for the whole loop, since asList gives access into it.
    const Any views = driver.dump()["views"];
    for (const auto& v : *views.asList()) {
        if (v["tag"].isNone()) continue;
        ASSERT_TRUE(v["tag"].isInteger());
        tags.push_back(*v["tag"].asInteger());
    }
    // Without this the check for zeros would also pass on a dump that gave no tags at all.
    EXPECT_FALSE(tags.empty());
    // Zero is the tag a UIView has when none was set, so it must be left out and not written as 0.
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 0LL), 0);
}

TEST(DriverTest, OnlyWebMailAndSettingsLinksLeaveTheApplication) {
    AppHarness driver;
    driver.launch();
    auto app = driver.application();
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://apps.example.com/app/id7350418269?action=write-review", true},
        {"http://example.com/", true},
        {"mailto:support@velmoras.example.com", true},
        {UIApplication::openSettingsURLString.c_str(), true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"sh -c reboot", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Starts empty, so a completion that never ran differs from one that reported false.
        std::optional<bool> result;
        size_t before = app->openedURLs().size();
        app->open(c.url, {}, [&](bool ok) { result = ok; });
        // Drains the run loop so that a completion queued there has run before the result is read.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(result, std::optional(c.opens)) << c.url;
        // The log grows across the cases, so each one is measured against its own starting size:
        // one more entry for a link that opens, none for a refused one.
        EXPECT_EQ(app->openedURLs().size(), before + (c.opens ? 1 : 0)) << c.url;
        EXPECT_EQ(app->canOpenURL(c.url), c.opens) << c.url;
    }
    // The log keeps the order of opening, so the first accepted case is still at the front after
    // the later ones.
    auto opened = driver.dump()["log"]["opened"];
    EXPECT_EQ(*opened.asList()->front()["url"].asText(),
              "https://apps.example.com/app/id7350418269?action=write-review");
}

TEST(DriverTest, TheBannerIsSetUpDumpedAndTappedFromAScript) {
    AppHarness driver;
    driver.runScript(
        "set isAllSetup true\n"
        "remote show_branding_image true\n"
        "branding [{\"app_url\": \"https://example.com/more\", \"image_url\": "
        "\"bundle:hosted/offline/branding-banner.png\"}]\n"
        "launch\n");
    // The picture comes from the loader's workers, in real time.
    RunLoop::main().runUntil([] { return ImageLoader::shared().pendingLoads() == 0; }, 5);
    // A second script carries on with the same launched application; its two seconds pass on the
    // manual clock, which the wait for the workers did not replace.
    driver.runScript("wait 2\n");
    // Takes a new dump on every call, so the same lookup shows the state before and after the
    // taps. It returns the first view with that outlet.
    auto viewNamed = [&](const std::string& outlet) {
        const Any dump = driver.dump();
        const Any views = dump["views"];  // operator[] hands out a copy: keep it
        for (const auto& v : *views.asList()) {
            if (v["outlet"].isText() && *v["outlet"].asText() == outlet) return v;
        }
        // An empty value is not a map, so a missing outlet fails the check that asks for one.
        return Any();
    };
    ASSERT_TRUE(viewNamed("viewBranding").isMap());
    EXPECT_EQ(viewNamed("viewBranding")["visible"].asFlag(), std::optional(true));
    // A picture from the loader has no name; a category's, the bundle name it was asked by.
    EXPECT_EQ(viewNamed("imgBrandImage")["image"].asFlag(), std::optional(true));
    EXPECT_TRUE(viewNamed("imgCategory")["image"].isText());
    EXPECT_EQ(viewNamed("animHello")["animating"].asFlag(), std::optional(false));
    EXPECT_TRUE(viewNamed("collThems")["image"].isNone());  // not an image view: no key

    // The first tap must open the app_url given in the branding JSON, and the second must hide the
    // banner.
    driver.runScript("tap btnGoToAppStore\ntap btnCloseBanner\n");
    auto dump = driver.dump();
    EXPECT_EQ(*dump["log"]["opened"].asList()->front()["url"].asText(), "https://example.com/more");
    // The flag must be present and false: the banner stays in the dump as a hidden view.
    EXPECT_EQ(viewNamed("viewBranding")["visible"].asFlag(), std::optional(false));
    EXPECT_THROW(driver.runScript("tap btnCloseBanner\n"), DriverError);  // no longer on view
}
