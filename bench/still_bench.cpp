// Work on a still screen: once the home screen is at rest, how many frames are drawn, how many
// run-loop tasks are scheduled and how many deadlines are left pending over 10 s of manual
// clock, on the program's frame schedule. All three should be zero. The time column is what
// advancing those 10 s costs (the manual clock still turns the loop at its start and end).
//
// The same on the real clock and the SDL backend, with the CPU time used: see startup_bench.

#include <benchmark/benchmark.h>

#include <limits>

#include "BenchSupport.h"
#include "foundation/RunLoop.h"
#include "hosted/ImageLoader.h"

namespace {

// Run-loop task ids count up, so a probe scheduled (and cancelled at once) before and after a
// stretch of time tells how many tasks were scheduled in between.
RunLoop::TaskId probeTaskId() {
    auto& loop = RunLoop::main();
    auto id = loop.schedule(std::numeric_limits<double>::infinity(), [] {});
    loop.cancel(id);
    return id;
}

// Arg 1: with the branding banner shown (the offline document's picture), its load landed and
// the home animation played out.
void BM_StillHomeScreen10s(benchmark::State& state) {
    const bool banner = state.range(0) == 1;
    Driver driver;
    auto& backend = benchsupport::installProgramFrames();
    benchsupport::openHome(driver, [&] {
        if (banner) driver.remote("show_branding_image", Any(true));
    });
    if (banner) {
        RunLoop::main().runUntil([] { return ImageLoader::shared().pendingLoads() == 0; }, 5);
        driver.wait(1);
        if (!driver.find("imgBrandImage")) {
            state.SkipWithError("the banner did not show");
            return;
        }
    }
    int turns = 0;
    RunLoop::main().addTurnObserver([&turns] { ++turns; });

    double frames = 0, tasks = 0, pending = 0, turnCount = 0;
    for (auto _ : state) {
        const int frames0 = backend.frameCount, turns0 = turns;
        const auto probe0 = probeTaskId();
        driver.wait(10);
        frames += backend.frameCount - frames0;
        tasks += static_cast<double>(probeTaskId() - probe0 - 1);
        pending += RunLoop::main().hasPendingTasks() ? 1 : 0;
        turnCount += turns - turns0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / n;
    state.counters["tasks_scheduled"] = tasks / n;
    state.counters["pending_after"] = pending / n;
    state.counters["turns"] = turnCount / n;
}
BENCHMARK(BM_StillHomeScreen10s)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace
