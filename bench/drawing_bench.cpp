// What drawing a phone-size frame costs: the sample screen (gradient background, a title in the
// gradient text colour, an emoji, a rounded image, the symbol glyphs) at 3x, redrawn in full;
// a frame in which nothing changed; and the full-screen gradient colour that every screen makes
// again on each layout pass.

#include <benchmark/benchmark.h>

#include "kit/AppColors.h"
#include "tests/uikit/TestScreens.h"
#include "uikit/UIScreen.h"
#include "uikit/ViewRenderer.h"

namespace {

void BM_FullFrameSampleScreen3x(benchmark::State& state) {
    UIScreen::setMain(390, 844, 3);
    auto screen = testscreens::sampleScreen();
    ViewRenderer renderer;
    renderer.render(*screen, 3);  // fonts loaded, layouts made
    for (auto _ : state) {
        screen->setNeedsDisplay();  // any change redraws the whole frame
        benchmark::DoNotOptimize(renderer.render(*screen, 3));
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrameSampleScreen3x)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
    UIScreen::setMain(390, 844, 3);
    auto screen = testscreens::sampleScreen();
    ViewRenderer renderer;
    renderer.render(*screen, 3);
    for (auto _ : state) benchmark::DoNotOptimize(renderer.render(*screen, 3));
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_ScreenBackgroundGradient3x(benchmark::State& state) {
    UIScreen::setMain(390, 844, 3);
    for (auto _ : state) benchmark::DoNotOptimize(gradientPatternColor({390, 844}));
}
BENCHMARK(BM_ScreenBackgroundGradient3x)->Unit(benchmark::kMillisecond);

void BM_BuildSampleScreen(benchmark::State& state) {
    UIScreen::setMain(390, 844, 3);
    for (auto _ : state) benchmark::DoNotOptimize(testscreens::sampleScreen());
}
BENCHMARK(BM_BuildSampleScreen)->Unit(benchmark::kMillisecond);

}  // namespace
