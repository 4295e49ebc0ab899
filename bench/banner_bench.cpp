// The home screen's first frame with the branding banner, beside the same start without it.
//
// Each iteration starts the game twice, alternating, on the program's frame schedule: once with
// the remote flag off (the reference: the first frame that shows the grid), once with the flag
// on and the banner picture already in the disk cache (the first frame that shows the banner
// with its picture). The picture's link points at a port nothing listens on, so only the cache
// can answer. Wall time from the launch call to that frame; the picture is read and decoded on
// the loader's worker meanwhile. The still screen after the home animation is still_bench.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "BenchSupport.h"
#include "foundation/Bundle.h"
#include "foundation/FileSystem.h"
#include "foundation/RunLoop.h"
#include "hosted/ImageDiskCache.h"
#include "hosted/ImageLoader.h"
#include "uikit/UIImageView.h"

namespace {

constexpr const char* kLink = "http://127.0.0.1:9/velmoras-bench/banner.png";

// Milliseconds from the launch to the first frame in which the target is on view; the frames
// presented on the way in frames. The manual clock moves a 60 Hz frame per turn.
double launchToFrameWith(bool banner, int& frames) {
    Driver driver;
    auto& backend = benchsupport::installProgramFrames();
    Console::setEcho(false);
    driver.set("isAllSetup", Any(true));
    driver.remote("show_branding_image", Any(banner));
    driver.branding({Any(AnyMap{{"app_url", Any(std::string("https://example.com/more"))},
                                {"image_url", Any(std::string(kLink))}})});
    if (banner) {
        std::string png;
        FileSystem::readFile(*Bundle::main().path("branding-banner", "png"), png);
        ImageDiskCache disk(ImageLoader::shared().diskFolder(), 1 << 25, 3600);
        disk.write(kLink, png);
    }
    // The launch's remote fetch lands well before the document read and the picture, which
    // come one after the other; a run in which it did not is reported, not counted.
    const char* target = banner ? "imgBrandImage" : "collThems";

    const auto start = std::chrono::steady_clock::now();
    UIApplication::launch(LaunchOptions{});
    int framesWhenOnView = -1;
    auto& loop = RunLoop::main();
    for (;;) {
        // Frames at the display's pace on the manual clock: the root's cross-dissolve moves on,
        // while the picture's worker runs in real time beside it.
        loop.advance(1.0 / 60);
        if (framesWhenOnView < 0) {
            auto view = driver.find(target);
            auto image = std::dynamic_pointer_cast<UIImageView>(view);
            if (view && (!banner || (image && image->image())))
                framesWhenOnView = backend.frameCount;
        } else if (backend.frameCount > framesWhenOnView) {
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return -1;
    }
    const auto end = std::chrono::steady_clock::now();
    frames = backend.frameCount;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_HomeFirstFrameBannerBesideNone(benchmark::State& state) {
    double without = 0, with = 0;
    int framesWithout = 0, framesWith = 0;
    for (auto _ : state) {
        const double off = launchToFrameWith(false, framesWithout);
        const double on = launchToFrameWith(true, framesWith);
        if (off < 0 || on < 0) {
            state.SkipWithError("the home screen did not reach its frame within 10 s");
            return;
        }
        without += off;
        with += on;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["no_banner_ms"] = without / n;
    state.counters["banner_ms"] = with / n;
    state.counters["ratio"] = with / without;
    state.counters["frames_no_banner"] = framesWithout;
    state.counters["frames_banner"] = framesWith;
}
BENCHMARK(BM_HomeFirstFrameBannerBesideNone)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
