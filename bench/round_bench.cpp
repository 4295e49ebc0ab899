// The round: how long after the holder tilts the device the feedback is on screen, and what a
// round frame costs to draw.
//
// BM_TiltToFeedback: from the first accelerometer sample past the guessed threshold (z = 0.8)
// to the frame that shows "CORRECT!", on the program's frame schedule. The iteration time is
// the wall time from that sample being read to the frame having been presented, split into
// tasks_ms (the sample's handler and whatever else was due) and frame_ms (the application's
// turn work: layout, drawing, presenting). The other counters give the same path in samples,
// run-loop turns and manual-clock milliseconds (samples every 0.01 s; a tilt that begins
// between two samples waits for the next one).
//
// BM_RoundFrame: the landscape round window's frame after one label changed, the feedback
// title (clock:0) or the round clock (clock:1), at 1x and 2x (3x for context): the change, the
// redraw of what it damaged and the present on the SDL backend, measured beside a full-frame blit
// of the same size (see FrameTiming.h), presented through the renderer (surface:0) or the
// window surface (surface:1).

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "FrameTiming.h"
#include "foundation/RunLoop.h"
#include "uikit/UILabel.h"
#include "uikit/ViewRenderer.h"

namespace {

using Wall = std::chrono::steady_clock;

void BM_TiltToFeedback(benchmark::State& state) {
    Driver driver;
    auto& backend = benchsupport::installProgramFrames();
    Wall::time_point tasksDone;  // when the current turn's due tasks had all run
    std::shared_ptr<GameVC> round;
    try {
        round = benchsupport::openRoundAtFirstCard(driver, [&tasksDone] {
            // Ahead of the application's observer: the moment its layout and drawing begin.
            RunLoop::main().addTurnObserver([&tasksDone] { tasksDone = Wall::now(); });
        });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }

    // What the sample source and the end of each turn see.
    struct Track {
        double z = 0;
        bool armed = false;  // looking for the threshold sample and then its frame
        int turns = 0;       // turns completed
        int samples = 0;     // samples read since the tilt began
        int sampleTurn = 0, frameTurn = 0;
        std::optional<double> sampleAt, frameAt;  // manual clock
        Wall::time_point sampleWall, frameStartWall, frameWall;
        int framesBefore = 0;  // frames presented when the threshold sample was read
    } t;
    CMMotionManager::setScriptedSource([&t, &backend](double now) {
        if (t.armed && !t.sampleAt) {
            ++t.samples;
            if (t.z >= 0.55) {
                t.sampleAt = now;
                t.sampleTurn = t.turns + 1;
                t.sampleWall = Wall::now();
                t.framesBefore = backend.frameCount;
            }
        }
        return std::optional(CMAcceleration{0, 0, t.z});
    });
    // Registered after the application's own observer, so it runs after that turn's frame.
    RunLoop::main().addTurnObserver([&] {
        ++t.turns;
        if (!t.armed || !t.sampleAt || t.frameAt) return;
        if (backend.frameCount > t.framesBefore && round->lblMainTitle->text() == "CORRECT!" &&
            !round->lblMainTitle->isHidden()) {
            t.frameAt = RunLoop::main().now();
            t.frameTurn = t.turns;
            t.frameWall = Wall::now();
            t.frameStartWall = tasksDone;
        }
    });

    double samples = 0, turnsAfter = 0, onsetMs = 0, sampleMs = 0, tasksMs = 0, frameMs = 0;
    auto ms = [](Wall::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        if (round->gameCounter < 5) {
            state.SkipWithError("the round ran out of time; use fewer iterations");
            break;
        }
        // Upright long enough for the next card and for the answer lock to end.
        t.z = 0;
        driver.wait(2.5);
        t.samples = 0;
        t.sampleAt.reset();
        t.frameAt.reset();
        const double onset = driver.now();
        t.z = 0.8;
        t.armed = true;
        for (int i = 0; i < 100 && !t.frameAt; ++i) driver.wait(0.001);
        t.armed = false;
        if (!t.frameAt) {
            state.SkipWithError("no frame showed the feedback within 0.1 s of manual clock");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t.frameWall - t.sampleWall).count());
        samples += t.samples;
        turnsAfter += t.frameTurn - t.sampleTurn;
        onsetMs += (*t.frameAt - onset) * 1e3;
        sampleMs += (*t.frameAt - *t.sampleAt) * 1e3;
        tasksMs += ms(t.frameStartWall - t.sampleWall);
        frameMs += ms(t.frameWall - t.frameStartWall);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["samples"] = samples / n;
    state.counters["turns_after_sample"] = turnsAfter / n;
    state.counters["onset_to_frame_ms"] = onsetMs / n;
    state.counters["sample_to_frame_ms"] = sampleMs / n;
    state.counters["tasks_ms"] = tasksMs / n;
    state.counters["frame_ms"] = frameMs / n;
    CMMotionManager::setScriptedSource(nullptr);
}
// Each iteration is one answer of a 60-second round.
BENCHMARK(BM_TiltToFeedback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_RoundFrame(benchmark::State& state) {
    const bool clock = state.range(0) == 1;
    const double scale = static_cast<double>(state.range(1));
    Driver driver;
    std::shared_ptr<GameVC> round;
    try {
        round = benchsupport::openRoundAtFirstCard(driver);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (!clock) driver.tilt(0.8, 0.05);  // the feedback: green screen, the title showing
    auto window = driver.application()->keyWindow();
    benchsupport::FrameTiming timing(*window, scale,
                                     benchsupport::FrameTiming::presentArg(state.range(2)));
    if (!timing.opened(state)) return;
    ViewRenderer renderer;
    renderer.render(*window, scale);
    UILabel& label = clock ? *round->lblTime : *round->lblMainTitle;
    const std::string texts[2] = {clock ? "00:41" : "CORRECT!", clock ? "00:40" : "PASS"};
    int i = 0;
    for (auto _ : state) {
        timing.measure(state, *window, renderer, [&] { label.setText(texts[++i & 1]); });
    }
    timing.report(state, renderer);
}
BENCHMARK(BM_RoundFrame)
    ->ArgNames({"clock", "scale", "surface"})
    ->ArgsProduct({{0, 1}, {1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
