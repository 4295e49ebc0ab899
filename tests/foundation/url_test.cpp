/*
 * Checks which texts form a URL, how a URL splits into its parts and how file paths turn into URLs
 * and back. Parsing is strict: a character that should have been escaped makes the whole text
 * fail, and nothing is repaired. File URLs do the escaping themselves, so their text must pass the
 * same strict parser.
 */
#include "foundation/URL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(URLTest, TextThatDoesNotFormAURLMakesNone) {
    // The text with a zero byte is built with its length, 21, because a plain literal would end
    // before that byte. Square brackets are refused except around an IPv6 host, a percent sign
    // needs two hex digits after it, and a second # is not allowed.
    const std::vector<std::string> bad = {
        "",
        " ",
        "https://example.com/a b",
        "https://example.com/ ",
        " https://example.com",
        "https://example.com/\t",
        "https://example.com/\n",
        std::string("https://example.com/\0", 21),
        "https://example.com/\x7f",
        "https://example.com/caf\xc3\xa9",
        "https://example.com/<a>",
        "https://example.com/\"q\"",
        "https://example.com/{x}",
        "https://example.com/a|b",
        "https://example.com/a\\b",
        "https://example.com/a^b",
        "https://example.com/a`b",
        "https://example.com/%",
        "https://example.com/%4",
        "https://example.com/%zz",
        "https://example.com/a#b#c",
        "https://example.com/[x]",
        "https://exa[mple.com/",
        "https://[::1/",
        "https://[::1]x/",
        "https://example.com/?q=[1]",
    };
    for (const auto& text : bad) EXPECT_FALSE(URL::fromString(text)) << '"' << text << '"';
}

TEST(URLTest, PartsOfValidAddresses) {
    struct Case {
        std::string text;
        // No value means the part is absent. A bare question mark at the end already counts as
        // having a query.
        std::optional<std::string> scheme, host;
        std::string path;
        std::optional<std::string> query;
    };
    const std::vector<Case> cases = {
        {"https://apps.example.com/app/id7350418269?action=write-review", "https",
         "apps.example.com", "/app/id7350418269", "action=write-review"},
        {"https://velmoras.example.com/terms", "https", "velmoras.example.com", "/terms", {}},
        {"HTTP://user:pw@Example.com:8080/a%20b?x=%41#top", "HTTP", "Example.com", "/a b", "x=%41"},
        {"http://[::1]:80/", "http", "::1", "/", {}},
        {"https://example.com", "https", "example.com", "", {}},
        {"https://example.com?", "https", "example.com", "", ""},
        {"mailto:support@velmoras.example.com", "mailto", {}, "support@velmoras.example.com", {}},
        {"app-settings:app.velmoras.game", "app-settings", {}, "app.velmoras.game", {}},
        {"file:///tmp/a", "file", {}, "/tmp/a", {}},
        {"terms", {}, {}, "terms", {}},
        {"1a:b", {}, {}, "1a:b", {}},
        {"/a/b:c?d", {}, {}, "/a/b:c", "d"},
        {"//host/p", {}, "host", "/p", {}},
    };
    // The path comes back unescaped but the query does not: /a%20b gives "/a b", while x=%41 stays
    // as written. The host leaves out user, password, port and IPv6 brackets and keeps its case. A
    // scheme cannot begin with a digit, so 1a:b is all path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = URL::fromString(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
    }
    // The scheme is matched without regard to case.
    EXPECT_TRUE(URL::fromString("FILE:///x")->isFileURL());
    EXPECT_FALSE(URL::fromString("https://example.com/file")->isFileURL());
    EXPECT_FALSE(URL::fromString("file")->isFileURL());
}

TEST(URLTest, FileURLCarriesAnyPathAndGivesItBack) {
    for (std::string path :
         {"/tmp/bundle dir/NEW_Velmoras_Categories.json", "/tmp/caf\xc3\xa9/%41#?", "/"}) {
        URL url = URL::fileURL(path);
        EXPECT_TRUE(url.isFileURL());
        // Percent, # and ? in a path must be escaped when the URL is built; otherwise %41 would
        // come back as A and # would cut the path short.
        EXPECT_EQ(url.path(), path);
        EXPECT_TRUE(URL::fromString(url.absoluteString())) << url.absoluteString();
    }
    EXPECT_EQ(URL::fileURL("/tmp/a b").absoluteString(), "file:///tmp/a%20b");
    // A relative path is resolved against the current folder.
    EXPECT_EQ(URL::fileURL("rel/x").path(), (std::filesystem::current_path() / "rel/x").string());
}

}  // namespace
