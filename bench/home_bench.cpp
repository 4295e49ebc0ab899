// The home screen's category grid on the default phone at 3x: one scrolling frame, a scroll of
// 40 points (one wheel notch) followed by the render of the whole window.
//
// Arg 0: a wheel event through the application, as the desktop delivers it (hit test, the
// innermost scroll view that can move, layout of the cells that come into view).
// Arg 1: the content offset set directly, then layout and render.
// The grid goes down notch by notch and turns back at either end.
//
// Memory at rest on the home screen is a whole-process figure: see startup_bench.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

void BM_HomeGridScrollFrame3x(benchmark::State& state) {
    benchsupport::homeGridScrollFrames(state);
}
BENCHMARK(BM_HomeGridScrollFrame3x)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
