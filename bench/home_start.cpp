// The program's start, as app/main.cpp makes it, stopped at its first frame: the SDL backend,
// the application launched with the set-up already done (so the home screen is the root), one
// render handed to the window. The start-up figure runs it as a child process and subtracts
// the moment it started it from the moment reported here.
//
//   velmoras-home-start --settings FILE [--rest] [--idle SECONDS]
//
// --settings  the settings file; the first run stores isAllSetup there, later runs only read it
// --rest      then runs the loop on the real clock for a second (the root's cross-dissolve and
//             the hosted clients' first answers), so the home screen is at rest, and reports
//             its memory there
// --idle S    then runs S more seconds of the still home screen and reports the work done
//
// Output, one "key value" a line: the CLOCK_MONOTONIC moments main_ns (entered main),
// backend_ns (SDL backend made), present_start_ns and first_frame_ns (the first present began
// and ended), launched_ns (the launch returned), open_window_ns (the window's share of the
// launch), rss_kb, cpu_ms (CPU time of all threads up to there); with --rest
// rest_rss_kb, rest_hwm_kb, rest_pending_tasks; with --idle idle_presents, idle_waits,
// idle_timed_waits, idle_cpu_ms.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CountingBackend.h"
#include "ProcessFigures.h"
#include "backend/sdl/SDLBackend.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "uikit/UIApplication.h"

namespace {

// Runs the program's loop on the real clock for the given seconds and returns.
void runFor(double seconds) {
    auto& loop = RunLoop::main();
    loop.schedule(loop.now() + seconds, [&loop] { loop.stop(); });
    loop.run();
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t enteredMain = processfigures::monotonicNs();
    std::string settings;
    bool rest = false;
    double idleSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--settings" && i + 1 < argc) {
            settings = argv[++i];
        } else if (a == "--rest") {
            rest = true;
        } else if (a == "--idle" && i + 1 < argc) {
            rest = true;
            idleSeconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: velmoras-home-start --settings FILE [--rest] [--idle SECONDS]\n");
            return 2;
        }
    }
    if (settings.empty()) {
        std::fprintf(stderr, "velmoras-home-start: --settings FILE is required\n");
        return 2;
    }

    auto counting = std::make_unique<CountingBackend>(makeSDLBackend());
    CountingBackend& backend = *counting;
    Backend::install(std::move(counting));
    const int64_t backendMade = processfigures::monotonicNs();
    UserDefaults::setStandardPath(settings);
    if (UserDefaults::standard().objectForKey("isAllSetup").asFlag() != std::optional(true)) {
        UserDefaults::standard().setBool(true, "isAllSetup");
    }

    // As UIApplicationMain does it: launch, draw once.
    auto app = UIApplication::launch(LaunchOptions{});
    const int64_t launched = processfigures::monotonicNs();
    // The launch's own turn usually draws and presents already; this is the program's call.
    app->renderIfNeeded();
    if (backend.presents == 0) {
        std::fprintf(stderr, "velmoras-home-start: nothing was presented\n");
        return 1;
    }
    std::printf("main_ns %lld\n", static_cast<long long>(enteredMain));
    std::printf("backend_ns %lld\n", static_cast<long long>(backendMade));
    std::printf("launched_ns %lld\n", static_cast<long long>(launched));
    std::printf("open_window_ns %lld\n", static_cast<long long>(backend.openWindowNs));
    std::printf("present_start_ns %lld\n", static_cast<long long>(backend.firstPresentStartNs));
    std::printf("first_frame_ns %lld\n", static_cast<long long>(backend.firstPresentEndNs));
    std::printf("rss_kb %ld\n", processfigures::statusKb("VmRSS"));
    std::printf("cpu_ms %.1f\n", processfigures::cpuMs());
    std::printf("first_presents %d\n", backend.presents);

    if (rest) {
        runFor(1.0);
        app->renderIfNeeded();
        std::printf("rest_rss_kb %ld\n", processfigures::statusKb("VmRSS"));
        std::printf("rest_hwm_kb %ld\n", processfigures::statusKb("VmHWM"));
        std::printf("rest_pending_tasks %d\n", RunLoop::main().hasPendingTasks() ? 1 : 0);
    }
    if (idleSeconds > 0) {
        backend.presents = backend.waits = backend.timedWaits = 0;
        const double cpu = processfigures::cpuMs();
        runFor(idleSeconds);
        // The stop task is this program's own: one timed wait for it is expected.
        std::printf("idle_presents %d\n", backend.presents);
        std::printf("idle_waits %d\n", backend.waits);
        std::printf("idle_timed_waits %d\n", backend.timedWaits);
        std::printf("idle_cpu_ms %.1f\n", processfigures::cpuMs() - cpu);
    }
    std::fflush(stdout);
    UIApplication::terminateForTesting();
    return 0;
}
