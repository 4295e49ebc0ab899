// The home screen's category grid on the default phone at 1x and 2x: one scrolling frame, a
// scroll of 40 points (one wheel notch), the redraw of what it damaged and the present on the
// SDL backend, measured beside a full-frame blit of the same size (see FrameTiming.h),
// presented through the renderer (surface:0) or the window surface (surface:1).
//
// wheel:1: a wheel event through the application, as the desktop delivers it (hit test, the
// innermost scroll view that can move, layout of the cells that come into view).
// wheel:0: the content offset set directly, then layout and render.
// The grid goes down notch by notch and turns back at either end.
//
// Memory at rest on the home screen is a whole-process figure: see startup_bench.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "FrameTiming.h"
#include "uikit/UICollectionView.h"
#include "uikit/ViewRenderer.h"

namespace {

void BM_HomeGridScrollFrame(benchmark::State& state) {
    const bool wheel = state.range(0) == 1;
    const double scale = static_cast<double>(state.range(1));
    Driver driver;
    benchsupport::openHome(driver);
    auto grid = std::dynamic_pointer_cast<UICollectionView>(driver.find("collThems"));
    auto app = driver.application();
    auto window = app->keyWindow();
    if (!grid || !window) {
        state.SkipWithError("no category grid on the home screen");
        return;
    }
    benchsupport::FrameTiming timing(*window, scale,
                                     benchsupport::FrameTiming::presentArg(state.range(2)));
    if (!timing.opened(state)) return;
    ViewRenderer renderer;
    renderer.render(*window, scale);
    benchsupport::NotchScroller scroll(*app, *grid, wheel);
    for (auto _ : state) timing.measure(state, *window, renderer, [&] { scroll(); });
    timing.report(state, renderer);
    state.counters["turns_back"] = scroll.turnsBack;
    state.counters["range_pt"] = scroll.rangePoints();
}
BENCHMARK(BM_HomeGridScrollFrame)
    ->ArgNames({"wheel", "scale", "surface"})
    ->ArgsProduct({{1, 0}, {1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
