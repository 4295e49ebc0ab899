// The tilt feedback with and without a sound device: the same answers of a round, once on a
// machine with no audio device at all and once with SDL's dummy device, the two taking turns
// in each iteration. The sounds go through the real SDL audio path (the window stays the
// headless one, with the program's frame schedule); the feedback frame must not wait on
// audio, so the two figures should match.
//
// BM_TiltFeedbackWithAndWithoutAudio: per answer, the wall time from the accelerometer sample
// past the threshold to the end of the turn that presented "CORRECT!"; none_ms and dummy_ms
// are the medians over the iterations of each round's median, with their ratio, and the audio
// device's open attempts over a round (none_opens should be 1).
// VELMORAS_BENCH_NO_AUDIO names the audio driver that finds no device (default: alsa, on a
// machine without sound cards; "no-such-driver" works anywhere).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "backend/sdl/SDLBackend.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "uikit/UILabel.h"

namespace {

using Wall = std::chrono::steady_clock;

// The headless window with the program's frame schedule, and the real audio device.
class RealAudioBackend : public benchsupport::ProgramFramesBackend {
public:
    bool openAudio(std::string& error) override { return audio.openAudio(error); }
    int loadSound(const std::string& path, std::string& error) override {
        return audio.loadSound(path, error);
    }
    void freeSound(int sound) override { audio.freeSound(sound); }
    int playSound(int sound, const std::string& name) override {
        return audio.playSound(sound, name);
    }
    void stopPlayback(int playback) override { audio.stopPlayback(playback); }
    bool isPlaying(int playback) override { return audio.isPlaying(playback); }

    SDLBackend audio;
};

struct RoundFigures {
    double medianMs = 0;  // of the answers: one frame preempted on a loaded machine says nothing
    int opens = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One round on the given audio driver: `answers` tilts to "CORRECT!", each timed.
RoundFigures tiltRound(const char* audioDriver, int answers) {
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    Driver driver;
    auto owned = std::make_unique<RealAudioBackend>();
    RealAudioBackend& backend = *owned;
    Backend::install(std::move(owned));

    double z = 0;
    std::optional<Wall::time_point> sampleAt, frameAt;
    int framesBefore = 0;
    std::shared_ptr<GameVC> round;
    auto source = [&](double) {
        if (z >= 0.55 && !sampleAt) {
            sampleAt = Wall::now();
            framesBefore = backend.frameCount;
        }
        return std::optional(CMAcceleration{0, 0, z});
    };
    driver.set("isSoundEnable", Any(true));
    round = benchsupport::openRoundAtFirstCard(driver);
    CMMotionManager::setScriptedSource(source);
    // After the application's own observer: the end of the turn that drew the frame.
    RunLoop::main().addTurnObserver([&] {
        if (sampleAt && !frameAt && backend.frameCount > framesBefore &&
            round->lblMainTitle->text() == "CORRECT!" && !round->lblMainTitle->isHidden()) {
            frameAt = Wall::now();
        }
    });

    std::vector<double> times;
    for (int i = 0; i < answers; ++i) {
        z = 0;
        driver.wait(2.5);
        sampleAt.reset();
        frameAt.reset();
        z = 0.8;
        for (int step = 0; step < 100 && !frameAt; ++step) driver.wait(0.001);
        if (!frameAt) throw std::runtime_error("no frame showed the feedback");
        times.push_back(std::chrono::duration<double, std::milli>(*frameAt - *sampleAt).count());
    }
    CMMotionManager::setScriptedSource(nullptr);
    SDLBackendTestApi api(backend.audio);
    RoundFigures f{median(times), api.audioOpenAttempts()};
    UIApplication::terminateForTesting();
    return f;
}

void BM_TiltFeedbackWithAndWithoutAudio(benchmark::State& state) {
    const char* none = std::getenv("VELMORAS_BENCH_NO_AUDIO");
    if (!none || !*none) none = "alsa";
    constexpr int kAnswers = 8;
    std::vector<double> noneMs, dummyMs;
    double noneOpens = 0, dummyOpens = 0;
    try {
        for (auto _ : state) {
            const auto start = Wall::now();
            RoundFigures a = tiltRound(none, kAnswers);
            RoundFigures b = tiltRound("dummy", kAnswers);
            noneMs.push_back(a.medianMs);
            dummyMs.push_back(b.medianMs);
            noneOpens += a.opens;
            dummyOpens += b.opens;
            state.SetIterationTime(std::chrono::duration<double>(Wall::now() - start).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["none_ms"] = median(noneMs);
    state.counters["dummy_ms"] = median(dummyMs);
    state.counters["none_over_dummy"] = median(noneMs) / median(dummyMs);
    state.counters["none_opens"] = noneOpens / n;
    state.counters["dummy_opens"] = dummyOpens / n;
}
BENCHMARK(BM_TiltFeedbackWithAndWithoutAudio)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
