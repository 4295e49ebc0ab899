// The privacy page (the bundle's page) on the default phone at 3x, beside the home grid's
// scrolling frame in the same run.
//
// BM_PrivacyPageTapToFirstFrame: from the tap on a row that opens the page, as General settings
// opens it (the screen from its interface file, in a navigation controller of its own, presented
// animated), to the first frame drawn with the page in it. The page is read by the HTTP client's
// thread, so this is wall time; meanwhile the program's frames go on, one per 1/60 s of manual
// clock, as the sheet slides up. Counters: the frames drawn before the page was in.
// BM_PrivacyPageScrollFrame3x: one scrolling frame of the page (arg 0 the wheel, arg 1 the
// offset set directly), as the home grid's below.
// BM_HomeGridScrollFrame3x: the reference, the home screen's grid scrolling the same way.
//
// Alternate them to spread the machine's noise over all three:
//   web_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"
#include "kit/ButtonExtensions.h"
#include "kit/ScreenHelpers.h"
#include "settings/CMSVC.h"
#include "uikit/UIButton.h"
#include "webkit/WKNavigation.h"
#include "webkit/WKWebView.h"
#include "webkit/WebWorkQueue.h"

namespace {

// The home screen with the row General settings offers: a button that opens the privacy page.
// Answers where to tap it, on the window.
CGPoint openHomeWithPrivacyRow(Driver& driver) {
    benchsupport::openHome(driver);
    auto home = driver.topScreen();
    auto row = std::make_shared<UIButton>(CGRect{0, 300, 390, 60});
    std::weak_ptr<UIViewController> weakHome = home;
    addTouchUpInsideHandler(*row, [weakHome](const std::shared_ptr<UIButton>&) {
        auto opener = weakHome.lock();
        if (!opener) return;
        auto screen = loadFromNib<CMSVC>();
        screen->cmsType = CMSType::privacyPolicy;
        opener->present(std::make_shared<UINavigationController>(screen), true, nullptr);
    });
    home->view()->addSubview(row);
    const CGRect onWindow = row->convert(row->bounds(), driver.application()->keyWindow().get());
    return {onWindow.midX(), onWindow.midY()};
}

std::shared_ptr<WKWebView> shownPage(Driver& driver) {
    auto screen = std::dynamic_pointer_cast<CMSVC>(driver.topScreen());
    return screen ? std::shared_ptr<WKWebView>(screen->webViewCMSContent.get()) : nullptr;
}

void tapAt(Driver& driver, CGPoint point) {
    for (auto type : {BackendEvent::Type::touchDown, BackendEvent::Type::touchUp}) {
        BackendEvent e{type};
        e.x = point.x;
        e.y = point.y;
        driver.application()->handleEvent(e);
    }
}

void BM_PrivacyPageTapToFirstFrame(benchmark::State& state) {
    Driver driver;
    const CGPoint row = openHomeWithPrivacyRow(driver);
    auto window = driver.application()->keyWindow();
    ViewRenderer renderer;
    renderer.render(*window, 3);
    double framesBefore = 0;
    for (auto _ : state) {
        tapAt(driver, row);
        int frames = 0;
        for (;;) {
            RunLoop::main().advance(1.0 / 60);
            auto web = shownPage(driver);
            const bool landed = web && !web->isLoading() && !web->title().empty();
            window->layoutIfNeeded();
            renderer.render(*window, 3);
            if (landed) break;
            ++frames;
        }
        framesBefore += frames;
        state.PauseTiming();
        driver.topScreen()->dismiss(false);
        RunLoop::main().runUntilIdle();
        driver.wait(1);
        state.ResumeTiming();
    }
    state.counters["frames_before_page"] =
        benchmark::Counter(framesBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PrivacyPageTapToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrivacyPageScrollFrame3x(benchmark::State& state) {
    Driver driver;
    tapAt(driver, openHomeWithPrivacyRow(driver));
    driver.wait(1);
    auto web = shownPage(driver);
    if (!web || web->title().empty()) {
        state.SkipWithError("the privacy page did not open");
        return;
    }
    benchsupport::scrollFrames(state, driver, *web, state.range(0) == 0);
}
BENCHMARK(BM_PrivacyPageScrollFrame3x)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The largest page the web view shows (just under maximumPageBytes of words that seldom repeat,
// as in a long real page): wall time from loadHTMLString to didFinish, which the page's own
// thread spends parsing and laying it out while the spinner turns, and in main_thread_ms what
// taking the finished page costs the main thread.
void BM_LargestPage(benchmark::State& state) {
    std::string html = "<html><body><p>";
    for (unsigned n = 1; html.size() + 64 < WKWebView::maximumPageBytes; ++n) {
        html += n % 40 == 0 ? "</p>\n<p>" : " ";
        html += 'w';
        html += std::to_string(n * 2654435761u % 1000003u);
    }
    html += "</p></body></html>";
    struct Done : WKNavigationDelegate {
        bool finished = false;
        void webViewDidFinish(WKWebView&, const std::shared_ptr<WKNavigation>&) override {
            finished = true;
        }
    };
    double mainThread = 0;
    for (auto _ : state) {
        auto web = std::make_shared<WKWebView>(CGRect{0, 0, 390, 800});
        auto done = std::make_shared<Done>();
        web->setNavigationDelegate(done);
        web->loadHTMLString(html, std::nullopt);
        WebWorkQueue::shared().waitUntilIdle();
        const auto start = std::chrono::steady_clock::now();
        RunLoop::main().runUntil([&] { return done->finished; }, 10);
        mainThread +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!done->finished) state.SkipWithError("the page did not finish");
        state.counters["height_pt"] = web->contentSize().height;
    }
    state.counters["bytes"] = static_cast<double>(html.size());
    state.counters["main_thread_ms"] =
        benchmark::Counter(mainThread, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LargestPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_HomeGridScrollFrame3x(benchmark::State& state) {
    benchsupport::homeGridScrollFrames(state);
}
BENCHMARK(BM_HomeGridScrollFrame3x)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
