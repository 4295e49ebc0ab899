/*
 * Loads pages into a web view from strings, a local test server and the bundle, and checks what is
 * shown, what the delegate hears and which error a failure gives. The fixture holds one web view
 * and one Recorder, and each load reports to the Recorder through the main run loop, so a test has
 * to run the loop before it can look at a result. Call counts add up until the Recorder is
 * replaced with an empty one, and the waiting helper relies on that total. Other tests call the
 * nesting count, the plain text conversion and the error mapping directly, without loading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "hosted/HttpClient.h"
#include "hosted/TestHttpServer.h"
#include "support/AppHarness.h"
#include "support/WithoutModule.h"
#include "uikit/UIScreen.h"
#include "uikit/ViewRenderer.h"
#include "webkit/HtmlEngine.h"
#include "webkit/PlainTextDocument.h"
#include "webkit/WKNavigation.h"
#include "webkit/WKWebView.h"

namespace {

// Keeps the navigations and the last error besides the counts. Assigning an empty Recorder over it
// resets it in place, so the web view's delegate stays the same object.
struct Recorder : WKNavigationDelegate {
    // Failures are counted apart: failedEarly is for those reported while the navigation was still
    // provisional, failed for those reported later.
    int finished = 0, failed = 0, failedEarly = 0;
    std::vector<std::shared_ptr<WKNavigation>> navigations;
    NSError error;

    int calls() const { return finished + failed + failedEarly; }
    void webViewDidFinish(WKWebView&, const std::shared_ptr<WKNavigation>& n) override {
        ++finished;
        navigations.push_back(n);
    }
    void webViewDidFail(WKWebView&, const std::shared_ptr<WKNavigation>& n,
                        const NSError& e) override {
        ++failed;
        navigations.push_back(n);
        error = e;
    }
    void webViewDidFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>& n,
                                             const NSError& e) override {
        ++failedEarly;
        navigations.push_back(n);
        error = e;
    }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        UIScreen::setMain(390, 844, 2);
        web = std::make_shared<WKWebView>(CGRect{0, 0, 320, 480});
        recorder = std::make_shared<Recorder>();
        web->setNavigationDelegate(recorder);
    }
    // The web view goes before the client it loads through, and the run loop is reset last, so the
    // next test starts with neither.
    void TearDown() override {
        web.reset();
        HttpClient::shared().shutdown();
        RunLoop::main().reset();
    }

    // Waits (real time) for the first delegate call, then a moment for a wrong second one.
    void settle(int calls = 1) {
        // The count is the total since the Recorder was last reset, not the calls from now on.
        // With an old call still counted this returns at once, so a second load needs a reset or a
        // higher number. The wait gives up after 10 seconds without failing; the tests check the
        // counts themselves.
        RunLoop::main().runUntil([&] { return recorder->calls() >= calls; }, 10);
        // The condition is never true, so the loop runs for the full 0.05 seconds.
        RunLoop::main().runUntil([] { return false; }, 0.05);
        // Brings the layout up to date, so that sizes, link frames and offsets can be read
        // straight away.
        web->layoutIfNeeded();
    }
    void showHtml(const std::string& html) {
        web->loadHTMLString(html, URL::fromString("http://127.0.0.1/"));
        settle();
    }
    static URLRequest request(const std::string& address, double timeout = 60) {
        auto url = URL::fromString(address);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(url) << address;
        return URLRequest(*url, URLRequestCachePolicy::useProtocolCachePolicy, timeout);
    }

    std::shared_ptr<WKWebView> web;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(WebViewTest, LaysOutHtmlWithItsStyleAndRunsNoScript) {
    showHtml(R"(<html><head><title>Sample &amp; page</title>
        <style>.band { background-color: #ff0000; height: 40px; } h1 { color: #0000ff; }</style>
        <script>document.title = "changed"; document.write("written by a script");</script></head>
        <body style="margin: 0"><div class="band"></div><h1>Heading</h1>
        <p>First <b>bold</b> and <a href="next">a link</a>.</p>
        <ul><li>one</li><li>two</li></ul></body></html>)");
    ASSERT_EQ(recorder->finished, 1);
    EXPECT_FALSE(web->isLoading());
    // Shows two things at once: the entity is decoded, and the script that sets another title had
    // no effect.
    EXPECT_EQ(web->title(), "Sample & page");
    EXPECT_GT(web->contentSize().height, 150) << "the page's height, for scrolling";
    const std::string text = web->pageText();
    // The sentence is split over bold and link elements but must read as one run, with no gaps
    // added at their edges.
    EXPECT_NE(text.find("First bold and a link."), std::string::npos) << text;
    EXPECT_EQ(text.find("written by a script"), std::string::npos);
    EXPECT_EQ(text.find("document.title"), std::string::npos);

    auto links = web->links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].href, "next");
    EXPECT_EQ(links[0].text, "a link");
    EXPECT_GT(links[0].frame.origin.y, 40);  // below the band and the heading

    ViewRenderer renderer;
    // At scale 1 a pixel is a point, so y = 20 falls inside the 40 point band.
    renderer.render(*web, 1);
    auto image = renderer.image();
    EXPECT_EQ(image->pixel(10, 20), (RGBA8{255, 0, 0, 255}));       // the band, from the <style>
    EXPECT_EQ(image->pixel(10, 100), (RGBA8{255, 255, 255, 255}));  // the page's own colour
    bool blueText = false;
    // Where the glyphs fall depends on the font, and their edges blend with the background, so any
    // strongly blue pixel in the heading's area will do.
    for (int y = 40; y < 110 && !blueText; ++y) {
        for (int x = 0; x < 200 && !blueText; ++x) {
            auto p = image->pixel(x, y);
            blueText = p.b > 200 && p.r < 80 && p.g < 80;
        }
    }
    EXPECT_TRUE(blueText) << "the heading is drawn in its colour";
    image->writePNG(testOutputPath("webview-sample.png"));
}

TEST_F(WebViewTest, BrokenAndHostilePagesGiveSoundResults) {
    struct Case {
        const char* name;
        std::string html;
        bool shown;
        const char* text;
    };
    std::string deep;
    // The elements are never closed, so each one sits inside the one before, 20000 deep.
    for (int i = 0; i < 20000; ++i) deep += "<div>";
    deep += "deep";
    // The expected text is only the beginning of the page's text, so an empty one fits any page.
    // The binary case gives its length, 6, because the string would otherwise end at the zero
    // byte.
    const std::vector<Case> cases = {
        {"broken", "<html><body><p>unclosed <b>bold <div></span></table>&bogus; <i>end", true,
         "unclosed bold"},
        {"not html", "{\"json\": true}", true, "{\"json\": true}"},
        {"empty", "", true, ""},
        {"binary", std::string("a\0\xff\xfe b", 6), true, "a"},
        {"nested too deeply", deep, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *recorder = Recorder{};
        // The same web view takes all the cases in turn, so each page also has to load after the
        // one before it, broken or not.
        showHtml(c.html);
        EXPECT_EQ(recorder->finished, c.shown ? 1 : 0);
        EXPECT_EQ(recorder->failed, c.shown ? 0 : 1);
        EXPECT_EQ(web->pageText().rfind(c.text, 0), 0u) << web->pageText();
        ViewRenderer renderer;
        renderer.render(*web, 1);  // and it draws
    }
    // The Recorder is reset for each case, so this error is from the last one, the page nested too
    // deeply. That case has to stay last.
    EXPECT_EQ(recorder->error.code, NSURLErrorCannotParseResponse);
}

// Without the web page module a page shows as its words, in paragraphs, with one line on the
// console; the load still finishes. With the module back the next page has its engine again.
TEST_F(WebViewTest, WithoutTheWebModuleAPageShowsAsItsText) {
    const std::string page = R"(<html><head><title>Terms &amp; rules</title>
        <style>p { color: red }</style><script>document.write("by a script")</script></head>
        <body><h1>Heading</h1><p>First <b>bold</b> and <a href="next">a link</a>.</p>
        <p>Caf&#233; &lt;tag&gt; &#x263A;<br>next line</p><ul><li>one<li>two</ul></body></html>)";
    {
        // The module is away only while this object lives; the end of the block brings it back for
        // the load further down.
        WithoutModule withoutEngine(HtmlEngine::module());
        // Empties the console first, so the count below covers this load alone.
        Console::clear();
        showHtml(page);
        ASSERT_EQ(recorder->finished, 1);
        EXPECT_EQ(web->title(), "Terms & rules");
        // Entities are decoded, by name, decimal and hexadecimal number, and the contents of style
        // and script are left out. Paragraphs and line breaks read as single spaces here.
        EXPECT_EQ(web->pageText(),
                  "Heading First bold and a link. Caf\u00e9 <tag> \u263A next line one two");
        EXPECT_TRUE(web->links().empty());
        EXPECT_GT(web->contentSize().height, 100);
        size_t said = 0;
        for (const auto& line : Console::lines())
            said += line.line.find("The web page module could not be loaded") == 0 &&
                    line.line.find("web pages show as plain text.") != std::string::npos;
        EXPECT_EQ(said, 1u);

        ViewRenderer renderer;
        renderer.render(*web, 2);
        auto image = renderer.image();
        EXPECT_EQ(image->pixel(4, 4), (RGBA8{255, 255, 255, 255}));
        int inked = 0;
        // At scale 2 this covers the top left 150x60 points. Only dark pixels count as ink; the
        // red that the page's style asks for has r = 255 and would not.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 300; ++x) inked += image->pixel(x, y).r < 100;
        EXPECT_GT(inked, 200) << "the words are drawn";
        image->writePNG(testOutputPath("webview-plain-text.png"));
    }
    // Blocks are set apart by a blank line and a br gives a single line break. Spaces at the edges
    // of lines go, and a comment vanishes with the tags inside it.
    EXPECT_EQ(PlainTextDocument::textOf("<p>a</p>\n<div> b <br> c </div><!-- <p>x</p> -->d"),
              "a\n\nb\nc\n\nd");
    *recorder = Recorder{};
    showHtml(page);
    EXPECT_EQ(web->links().size(), 1u) << "the engine is back";
}

TEST_F(WebViewTest, NestingCountsOnlyElementsThatHoldOthers) {
    struct Case {
        const char* html;
        int depth;
    };
    // The depth is the largest number of elements open at once, in either letter case. Elements
    // without content, such as br, and p and li, which may go unclosed, add nothing, so a long
    // list does not look deep. Tags inside comments and scripts are skipped, an unfinished tag is
    // not counted, and stray end tags do not take the count below zero: two of them and then one
    // div still give 1.
    const Case cases[] = {
        {"<div><div><span>x</span></div></div>", 3},
        {"<p>a<p>b<p>c<br><img src=x><hr/>", 0},
        {"<ul><li>a<li>b</ul>", 1},
        {"<div><!-- <div><div><div> --></div>", 1},
        {"<script>if (a<b) { '<div><div>' }</script><div></div>", 1},
        {"<DIV><Div></div></DIV>", 2},
        {"</div></div><div>", 1},
        {"<div", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(WKWebView::nestingDepth(c.html), c.depth) << c.html;
}

TEST_F(WebViewTest, ReportsWhatTheHostAnswered) {
    TestHttpServer server([](const TestHttpServer::Request& r) -> TestHttpServer::Response {
        if (r.path == "/page") return {200, "<title>Hello</title><p>Served page</p>"};
        if (r.path == "/missing") return {404, "<title>Not here</title><p>No such page</p>"};
        // One byte over the limit, the smallest page that must be refused.
        if (r.path == "/huge") return {200, std::string(WKWebView::maximumPageBytes + 1, 'x')};
        // The third value makes the server hold back its answer, so the silent case can only end
        // by its own timeout of 0.5 seconds, well within the 10 that settle() waits.
        return {200, "", true};  // never answers
    });
    struct Case {
        const char* path;
        double timeout;
        int finished;
        long code;
        const char* title;
    };
    const Case cases[] = {
        {"/page", 60, 1, 0, "Hello"},
        {"/missing", 60, 1, 0, "Not here"},  // a host's error page shows, as in a browser
        {"/huge", 60, 0, NSURLErrorDataLengthExceedsMaximum, ""},
        {"/silent", 0.5, 0, NSURLErrorTimedOut, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new web view for each case: after a failure the address and title must be empty, which
        // an earlier page would spoil. The delegate has to be set again for it.
        web = std::make_shared<WKWebView>(CGRect{0, 0, 320, 480});
        *recorder = Recorder{};
        web->setNavigationDelegate(recorder);
        auto navigation = web->load(request(server.url() + c.path, c.timeout));
        EXPECT_TRUE(web->isLoading());
        // While loading, the address is already the requested one; if nothing comes of it, it is
        // taken back, as checked below.
        EXPECT_EQ(web->url(), server.url() + c.path);
        EXPECT_EQ(recorder->calls(), 0) << "never during load()";
        settle();
        EXPECT_EQ(recorder->calls(), 1);
        EXPECT_EQ(recorder->finished, c.finished);
        // With exactly one call in total, this also shows that the later kind of failure was not
        // reported.
        EXPECT_EQ(recorder->failedEarly, 1 - c.finished);
        ASSERT_EQ(recorder->navigations.size(), 1u);
        // The delegate gets the very object that load() returned, so a caller can match the two.
        EXPECT_EQ(recorder->navigations[0], navigation);
        if (!c.finished) {
            EXPECT_EQ(recorder->error.code, c.code) << recorder->error.localizedDescription;
            EXPECT_FALSE(web->url()) << "nothing was shown";
        }
        EXPECT_EQ(web->title(), c.title);
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebViewTest, LinksLoadInPlaceAndOtherSchemesGoNowhere) {
    TestHttpServer server([](const TestHttpServer::Request& r) -> TestHttpServer::Response {
        if (r.path == "/docs/first") {
            return {200,
                    "<title>First</title><p><a href=\"second\">on</a> <a "
                    "href=\"mailto:a@b.c\">mail</a> "
                    "<a href=\"javascript:alert(1)\">script</a> <a "
                    "href=\"file:///etc/passwd\">file</a></p>"};
        }
        return {200, "<title>Second</title><p>second page</p>"};
    });
    web->load(request(server.url() + "/docs/first"));
    settle();
    ASSERT_EQ(web->title(), "First");

    for (const char* ignored :
         {"mailto:a@b.c", "javascript:alert(1)", "tel:123", "file:///etc/passwd"}) {
        web->followLink(ignored);
        EXPECT_FALSE(web->isLoading()) << ignored;
    }
    // Leaves time for a wrongly started request to reach the server; the count must still be the
    // first page's one.
    RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(web->title(), "First");

    web->followLink("second");
    EXPECT_TRUE(web->isLoading());
    // The link replaces the last part of the current address: second, seen from /docs/first, is
    // /docs/second.
    EXPECT_EQ(web->url(), server.url() + "/docs/second");
    // The Recorder was not reset, so the first page's call still counts and the second makes two.
    settle(2);
    EXPECT_EQ(recorder->finished, 2);
    EXPECT_EQ(web->title(), "Second");
    EXPECT_EQ(server.requests().back().path, "/docs/second");
}

TEST_F(WebViewTest, AFragmentScrollsToItsAnchorWithoutLoading) {
    showHtml(
        "<p><a href=\"#end\">down</a></p><div style=\"height: 2000px\"></div><h2 "
        "id=\"end\">End</h2>"
        "<div style=\"height: 600px\"></div>");
    web->followLink("#end");
    EXPECT_FALSE(web->isLoading());
    // The anchor lies below a 2000 point spacer. The 600 points after it are more than the view's
    // height of 480, so there is room to scroll it to the top.
    EXPECT_GT(web->contentOffset().y, 2000);
    EXPECT_LE(web->contentOffset().y, web->maximumContentOffset().y);
    // An anchor that the page does not have scrolls back to the top.
    web->followLink("#nowhere");
    EXPECT_EQ(web->contentOffset().y, 0);
    RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(recorder->calls(), 1);
}

TEST_F(WebViewTest, ALaterLoadOrAStopSilencesTheEarlierOne) {
    TestHttpServer server([](const TestHttpServer::Request& r) -> TestHttpServer::Response {
        // Each page's title is its own path without the slash, so the title tells which load was
        // shown.
        return {200, "<title>" + r.path.substr(1) + "</title>"};
    });
    web->load(request(server.url() + "/one"));
    auto second = web->load(request(server.url() + "/two"));
    settle();
    // Extra time for a late answer to the first load, which must not be reported or replace the
    // second page.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    ASSERT_EQ(recorder->calls(), 1);
    EXPECT_EQ(recorder->navigations[0], second);
    EXPECT_EQ(web->title(), "two");

    web->load(request(server.url() + "/three"));
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    // Long enough for the stopped load's answer to arrive. The page, title and address must still
    // be those of the load before it.
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(recorder->calls(), 1);
    EXPECT_EQ(web->title(), "two");
    EXPECT_EQ(web->url(), server.url() + "/two");

    // A web view that goes away with a load in flight hears nothing and frees cleanly.
    web->load(request(server.url() + "/four"));
    // The Recorder outlives the web view, so a call made for the abandoned load would still show
    // in its count.
    web.reset();
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(recorder->calls(), 1);
}

TEST_F(WebViewTest, BundleAddressesStayInsideTheBundle) {
    struct Case {
        const char* address;
        long code;  // 0: loads
        const char* title;
    };
    // A page is found with or without its html ending and with one slash form or the other. A path
    // that climbs out of the bundle gives the same error as a page that does not exist, even when
    // it first enters a folder.
    const Case cases[] = {
        {"bundle:///privacy", 0, "Privacy Policy"},
        {"bundle:terms.html", 0, "Terms of Use"},
        {"bundle:///no-such-page", NSURLErrorFileDoesNotExist, ""},
        {"bundle:///../../etc/passwd", NSURLErrorFileDoesNotExist, ""},
        {"bundle:///ui/../../x", NSURLErrorFileDoesNotExist, ""},
        {"ftp://example.com/terms", NSURLErrorUnsupportedURL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        web = std::make_shared<WKWebView>(CGRect{0, 0, 320, 480});
        *recorder = Recorder{};
        web->setNavigationDelegate(recorder);
        web->load(request(c.address));
        settle();
        EXPECT_EQ(recorder->finished, c.code == 0 ? 1 : 0);
        if (c.code) {
            EXPECT_EQ(recorder->error.code, c.code);
        }
        EXPECT_EQ(web->title(), c.title);
    }
    // Relative links of a bundle page stay bundle pages.
    *recorder = Recorder{};
    web->load(request("bundle:///terms"));
    settle();
    // The address is read without waiting, as it changes as soon as the link is followed.
    web->followLink("privacy");
    EXPECT_EQ(web->url(), "bundle:///privacy");
}

TEST_F(WebViewTest, TransportFailuresAreNamedForThePerson) {
    struct Case {
        const char* text;
        bool badAddress;
        long code;
    };
    // The code is chosen from the words of the transport error, so numbers, hosts and paths within
    // them must not matter: 60000 and 5001 milliseconds are both a timeout. Words that fit nothing
    // give the unknown error.
    const Case cases[] = {
        {"Operation timed out after 60000 milliseconds with 0 bytes received", false,
         NSURLErrorTimedOut},
        {"Connection timed out after 5001 milliseconds", false, NSURLErrorTimedOut},
        {"Failed to connect to 127.0.0.1 port 9 after 0 ms: Connection refused", false,
         NSURLErrorCannotConnectToHost},
        {"the reply is larger than 2097152 bytes", false, NSURLErrorDataLengthExceedsMaximum},
        {"Couldn't open file /nowhere", false, NSURLErrorFileDoesNotExist},
        {"unsupported address \"gopher://x\"", true, NSURLErrorUnsupportedURL},
        {"the request was cancelled", false, NSURLErrorCancelled},
        {"something odd", false, NSURLErrorUnknown},
    };
    for (const auto& c : cases) {
        HttpResponse r;
        r.transportError = c.text;
        r.badAddress = c.badAddress;
        EXPECT_EQ(WKWebView::errorFor(r).code, c.code) << c.text;
    }
    HttpResponse unresolved;
    unresolved.transportError = "Could not resolve host: nowhere.invalid";
    const long code = WKWebView::errorFor(unresolved).code;
    // A name that cannot be resolved may be a wrong name or a sign of no connection, so either
    // code passes and the test does not depend on the machine's network.
    EXPECT_TRUE(code == NSURLErrorCannotFindHost || code == NSURLErrorNotConnectedToInternet)
        << code;
}

}  // namespace
