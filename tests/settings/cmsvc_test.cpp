/*
 * Drives the legal-page screen through a launched app: openPage presents it, settle lets the page
 * load and the presentation end, and the checks read either the objects themselves or the app's
 * dump. Between openPage and settle the page is still loading, and several tests depend on that
 * gap to look at the spinner or to leave early. Each launch gets its own harness, with a bundle
 * folder that a test can swap for an incomplete one. Besides titles and addresses, the tests cover
 * links, failures, scrolling, a change of appearance and screenshots.
 */
#include "settings/CMSVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backend/Backend.h"
#include "foundation/RunLoop.h"
#include "kit/ScreenHelpers.h"
#include "support/AppHarness.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"
#include "webkit/WKWebView.h"

namespace {

// The legal-page screen as General settings opens it: from its interface file, in a navigation
// controller of its own, presented from the top-most screen.
struct OpenedPage {
    // These are owning pointers: while an OpenedPage lives, the screen cannot be freed, so a test
    // about release must let it go first.
    std::shared_ptr<CMSVC> screen;
    std::shared_ptr<WKWebView> web;
    std::shared_ptr<UIActivityIndicatorView> spinner;
};

OpenedPage openPage(AppHarness& app, std::optional<CMSType> type) {
    auto screen = loadFromNib<CMSVC>();
    // Set before the screen is presented. With no type the screen keeps its own default, which the
    // first case of the title test expects to be the terms.
    if (type) screen->cmsType = *type;
    auto navigation = std::make_shared<UINavigationController>(screen);
    topMostViewController(app.application()->keyWindow()->rootViewController())
        ->present(navigation, true, nullptr);
    // The outlets are read after the presentation has begun, and the tests use both without a null
    // check.
    OpenedPage page{screen, std::shared_ptr<WKWebView>(screen->webViewCMSContent.get()),
                    std::shared_ptr<UIActivityIndicatorView>(screen->activityLoader.get())};
    return page;
}

// Lets the page's file land (real time), then finishes the presentation (manual time).
void settle(AppHarness& app) {
    app.wait(1);
}

// The dump's word on the spinner.
std::optional<bool> spinnerInDump(AppHarness& app) {
    const Any dump = app.dump();
    for (const auto& v : *dump.asMap()->at("views").asList()) {
        auto m = v.asMap();
        if (m && m->at("outlet").asText() && *m->at("outlet").asText() == "activityLoader") {
            return m->at("animating").asFlag();
        }
    }
    // No spinner in the dump is a third answer, equal to neither true nor false, so a comparison
    // with either one fails.
    return std::nullopt;
}

// Gives an empty value when the dump has no web entry, which is how a test can tell that no web
// page is on screen.
Any web(AppHarness& app) {
    auto dump = app.dump();
    return dump.asMap()->count("web") ? dump.asMap()->at("web") : Any();
}

std::unique_ptr<AppHarness> launched(const std::string& device = "",
                                     const std::string& appearance = "light",
                                     std::optional<std::string> bundle = std::nullopt) {
    DriverOptions o;
    o.device = device;
    o.appearance = appearance;
    o.bundleFolder = bundle.value_or(VELMORAS_BUNDLE_DIR);
    auto app = std::make_unique<AppHarness>(o);
    // Stored before the launch, because the app reads its settings as it starts; the Back test
    // then finds HomeVC under the closed page.
    app->set("isAllSetup", Any(true));
    app->launch();
    return app;
}

TEST(CMSVCTest, EachTypeHasItsTitleAndPage) {
    struct Case {
        std::optional<CMSType> type;
        const char* barTitle;
        const char* address;
        const char* pageTitle;
    };
    // The bar title and the page's own title are checked apart because they differ for the terms:
    // "Term Of Use" in the bar, "Terms of Use" in the page.
    const Case cases[] = {
        {std::nullopt, "Term Of Use", "bundle:///terms", "Terms of Use"},
        {CMSType::termsOfUse, "Term Of Use", "bundle:///terms", "Terms of Use"},
        {CMSType::privacyPolicy, "Privacy Policy", "bundle:///privacy", "Privacy Policy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barTitle);
        auto appOwner = launched();
        AppHarness& app = *appOwner;
        auto page = openPage(app, c.type);
        settle(app);
        auto dump = app.dump();
        EXPECT_EQ(dump.asMap()->at("top").asText() ? *dump.asMap()->at("top").asText() : "",
                  "CMSVC");
        auto bar = *dump.asMap()->at("navigationBar").asMap();
        EXPECT_EQ(*bar.at("title").asText(), c.barTitle);
        EXPECT_EQ(*bar.at("left").asList()->at(0).asText(), "\U00100189 Back");
        auto w = *web(app).asMap();
        EXPECT_EQ(*w.at("url").asText(), c.address);
        EXPECT_EQ(*w.at("title").asText(), c.pageTitle);
        // The flag is optional, so a missing one fails here as well as a true one.
        EXPECT_EQ(w.at("loading").asFlag(), false);
    }
}

TEST(CMSVCTest, TheSpinnerTurnsForTheFirstPageOnlyAndStopsOnce) {
    auto appOwner = launched();
    AppHarness& app = *appOwner;
    auto page = openPage(app, CMSType::privacyPolicy);
    EXPECT_TRUE(page.spinner->isAnimating());
    EXPECT_FALSE(page.spinner->isHidden());
    EXPECT_TRUE(page.web->isLoading());
    EXPECT_EQ(spinnerInDump(app), true);
    settle(app);
    EXPECT_EQ(spinnerInDump(app), false);
    EXPECT_FALSE(page.spinner->isAnimating());
    EXPECT_TRUE(page.spinner->isHidden());
    // The count of frames turned is kept so that a spinner that starts and stops again between two
    // later checks would still be noticed.
    const auto turned = page.spinner->framesTurned();

    // A tap on the page's link to the terms: that page loads in place, with no spinner.
    auto links = page.web->links();
    auto link =
        std::find_if(links.begin(), links.end(), [](const auto& l) { return l.href == "terms"; });
    ASSERT_NE(link, links.end());
    // Scrolled into view first, as a reader would.
    const double visibleBottom = page.web->bounds().height() - 40;
    // Puts the middle of the link 40 points above the lower edge, within the range the page can
    // scroll. In a view 600 high the target is 560: a link at 900 gives an offset of 340, and one
    // at 300 would give -260 and is held at 0.
    page.web->setContentOffset({0, std::clamp(link->frame.midY() - visibleBottom, 0.0,
                                              page.web->maximumContentOffset().y)});
    auto window = app.application()->keyWindow();
    // Events carry window coordinates, so the link's middle is converted, and only after
    // scrolling, since the offset changes where the link appears.
    auto onWindow =
        page.web->convert(CGPoint{link->frame.midX(), link->frame.midY()}, window.get());
    // A tap needs both events at the same point.
    for (auto type : {BackendEvent::Type::touchDown, BackendEvent::Type::touchUp}) {
        BackendEvent e{type};
        e.x = onWindow.x;
        e.y = onWindow.y;
        app.application()->handleEvent(e);
    }
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(page.web->url(), "bundle:///terms");  // loading, or already in
    EXPECT_FALSE(page.spinner->isAnimating());
    settle(app);
    EXPECT_EQ(page.web->title(), "Terms of Use");
    EXPECT_FALSE(page.spinner->isAnimating());
    EXPECT_EQ(page.spinner->framesTurned(), turned);
    // The bar title belongs to the type the screen was opened with, so following a link to the
    // terms leaves it alone.
    EXPECT_EQ(*app.dump().asMap()->at("navigationBar").asMap()->at("title").asText(),
              "Privacy Policy");
}

TEST(CMSVCTest, BackWhileLoadingClosesAtOnceAndTheLoadIsDropped) {
    auto appOwner = launched();
    AppHarness& app = *appOwner;
    // A weak pointer watches the screen without keeping it alive; the inner scope then drops the
    // test's own strong pointers.
    std::weak_ptr<CMSVC> screen;
    {
        auto page = openPage(app, CMSType::termsOfUse);
        screen = page.screen;
        // If the load had already ended, the test would no longer show anything about leaving in
        // the middle of one.
        ASSERT_TRUE(page.web->isLoading());
        page.screen->leftBarButtonClicked(nullptr);  // what the Back bar button does
    }
    app.wait(1);
    EXPECT_EQ(*app.dump().asMap()->at("top").asText(), "HomeVC");
    // The condition is never true, so the loop runs for the full 0.2, giving a late load the
    // chance to arrive at a closed screen.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    app.wait(0.1);
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(web(app).isNone());
}

TEST(CMSVCTest, APageThatCannotBeReachedSaysWhy) {
    // A bundle without its privacy page: the load fails before any page arrives.
    auto bundle = std::filesystem::path(testOutputPath("bundle-without-privacy"));
    // A folder left from an earlier run goes first, because the copy reports an error on files
    // that already exist.
    std::filesystem::remove_all(bundle);
    std::filesystem::copy(VELMORAS_BUNDLE_DIR, bundle, std::filesystem::copy_options::recursive);
    std::filesystem::remove(bundle / "privacy.html");

    auto appOwner = launched("", "light", bundle.string());
    AppHarness& app = *appOwner;
    auto page = openPage(app, CMSType::privacyPolicy);
    settle(app);
    EXPECT_FALSE(page.spinner->isAnimating());
    EXPECT_EQ(page.web->title(), "Page not available");
    const std::string text = page.web->pageText();
    EXPECT_NE(text.find("This page could not be reached"), std::string::npos) << text;
    EXPECT_NE(text.find("missing from this copy of the game"), std::string::npos) << text;
    app.shot(testOutputPath("cms-unreachable.png"));

    struct Case {
        long code;
        const char* says;
    };
    // These texts are checked by calling the page builder directly with an error, so no network or
    // failing load is needed.
    const Case cases[] = {
        {NSURLErrorNotConnectedToInternet, "not connected to the internet"},
        {NSURLErrorCannotFindHost, "could not be found"},
        {NSURLErrorTimedOut, "took too long"},
        {NSURLErrorCannotConnectToHost, "did not accept the connection"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(CMSVC::unreachablePage(NSError{NSURLErrorDomain, c.code, ""}).find(c.says),
                  std::string::npos)
            << c.says;
    }
}

TEST(CMSVCTest, ThePageScrolls) {
    auto appOwner = launched("se");
    AppHarness& app = *appOwner;
    auto page = openPage(app, CMSType::privacyPolicy);
    settle(app);
    // A page that fits its view has nowhere to scroll, so the wheel check means something only if
    // the content is taller.
    ASSERT_GT(page.web->contentSize().height, page.web->bounds().height());
    auto window = app.application()->keyWindow();
    auto frame = page.web->convert(page.web->bounds(), window.get());
    BackendEvent wheel{BackendEvent::Type::wheel};
    wheel.x = frame.midX();
    wheel.y = frame.midY();
    // A negative dy moves the reader down the page, so the offset must grow from 0.
    wheel.dy = -200;
    app.application()->handleEvent(wheel);
    RunLoop::main().runUntilIdle();
    EXPECT_GT(page.web->contentOffset().y, 0);
}

TEST(CMSVCTest, ThePageFollowsTheAppearance) {
    auto appOwner = launched();
    AppHarness& app = *appOwner;
    auto page = openPage(app, CMSType::privacyPolicy);
    settle(app);
    auto window = app.application()->keyWindow();
    // A point 4 in from the left and 4 up from the bottom, where the test expects plain page
    // background and no text.
    auto probe = page.web->convert(CGPoint{4, page.web->bounds().height() - 4}, window.get());
    auto pixelAtProbe = [&] {
        ViewRenderer renderer;
        // At scale 1 a point is one pixel, so the probe's window coordinates serve directly as
        // pixel coordinates.
        renderer.render(*window, 1);
        return renderer.image()->pixel(static_cast<int>(probe.x), static_cast<int>(probe.y));
    };
    EXPECT_EQ(pixelAtProbe(), (RGBA8{255, 255, 255, 255}));
    // The page is already open and is not opened again, so the new colour must reach a loaded
    // page.
    app.appearance("dark");
    app.wait(0.1);
    EXPECT_EQ(pixelAtProbe(), (RGBA8{0x1c, 0x1c, 0x1e, 255}));
    app.shot(testOutputPath("cms-privacy-turned-dark.png"));
}

TEST(CMSVCTest, Screenshots) {
    {
        // Half-way up, with the spinner turning (the page may or may not have landed yet).
        auto appOwner = launched("se");
        auto page = openPage(*appOwner, CMSType::privacyPolicy);
        // A short step instead of settle, which would finish the presentation and miss the moment
        // wanted here.
        RunLoop::main().advance(0.15);
        appOwner->shot(testOutputPath("cms-opening-se.png"));
    }
    // Two devices, two appearances and two pages give eight pictures, with names such as
    // cms-privacy-se-light.png. The test itself checks just that each file exists, not what it
    // shows.
    for (const char* device : {"se", "tablet"}) {
        for (const char* appearance : {"light", "dark"}) {
            for (auto type : {CMSType::privacyPolicy, CMSType::termsOfUse}) {
                auto appOwner = launched(device, appearance);
                AppHarness& app = *appOwner;
                openPage(app, type);
                settle(app);
                std::string name = std::string("cms-") +
                                   (type == CMSType::privacyPolicy ? "privacy" : "terms") + "-" +
                                   device + "-" + appearance + ".png";
                app.shot(testOutputPath(name));
                EXPECT_TRUE(std::filesystem::exists(testOutputPath(name)));
            }
        }
    }
}

}  // namespace
