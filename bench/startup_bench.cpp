// Whole-process figures on the real SDL backend (offscreen video unless VELMORAS_BENCH_VIDEO
// names another driver, dummy audio), each from a child process started here:
//   - cold start to the first frame of the home screen, against a bare program that links SDL
//     only, opens the same window and presents one frame, the two taking turns;
//   - the memory of the home screen at rest, less the bare program's;
//   - the work the program does over a few seconds of a still home screen on the real clock.
// "Cold" is a fresh process; the files it reads are in the page cache, as on a second start.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProcessFigures.h"

namespace fs = std::filesystem;

namespace {

struct ChildRun {
    double toFirstFrameMs = 0;  // from just before fork to the child's first frame
    double toExitMs = 0;        // from just before fork to the child having exited
    std::map<std::string, double> values;
};

// Runs the program with the arguments and reads its "key value" lines.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    const int64_t start = processfigures::monotonicNs();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const int64_t exited = processfigures::monotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " failed (status " + std::to_string(status) + ")");
    }
    ChildRun run;
    // The game prints lines of its own to standard output; only "key number" lines count.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key, rest;
        double value;
        if (words >> key >> value && !(words >> rest)) run.values[key] = value;
    }
    if (!run.values.count("first_frame_ns"))
        throw std::runtime_error(program + " reported no frame");
    run.toFirstFrameMs = (run.values["first_frame_ns"] - static_cast<double>(start)) / 1e6;
    run.toExitMs = static_cast<double>(exited - start) / 1e6;
    return run;
}

// A settings file and data folder shared by every run of this process, made on first use.
struct Scratch {
    std::string folder;
    std::string settings;
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "velmoras-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        folder = tmpl;
        settings = folder + "/settings.json";
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        // VELMORAS_BENCH_VIDEO=x11 (under xvfb-run, say) measures a video driver that can
        // sleep on its event queue; the offscreen one cannot, and SDL polls it every
        // millisecond while the program waits.
        const char* video = std::getenv("VELMORAS_BENCH_VIDEO");
        setenv("SDL_VIDEODRIVER", video && *video ? video : "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The first start stores the set-up flag and the settings the game adds at its first
        // start; the measured ones are second starts.
        runChild(VELMORAS_HOME_START, {"--settings", settings});
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void reportError(benchmark::State& state, const std::exception& e) {
    state.SkipWithError(e.what());
}

// Cold start to the first frame, the bare SDL program and the game taking turns within each
// iteration, so both see the same machine and page cache at the same moment. The iteration
// time is the game's; the counters give both and their ratios (the goal: home / bare <= 1.5
// in time and in CPU), and where the game's time goes: to_main (exec and the dynamic loader),
// sdl_init (the backend's SDL subsystems), window (opening the window and its renderer), app
// (from there to the first present: interface files, fonts, pictures, layout, drawing) and
// present (handing the first frame to SDL). A later launch reads the settings an earlier one
// stored; a first launch starts each time with no settings and empty data and cache folders.
void coldStartBesideBareSDL(benchmark::State& state, bool firstLaunch) {
    try {
        const auto& s = scratch();
        std::map<std::string, double> sums;
        int launch = 0;
        for (auto _ : state) {
            std::string settings = s.settings;
            if (firstLaunch) {
                const std::string fresh = s.folder + "/first-" + std::to_string(++launch);
                fs::create_directories(fresh);
                settings = fresh + "/settings.json";
                setenv("XDG_DATA_HOME", (fresh + "/data").c_str(), 1);
                setenv("XDG_CACHE_HOME", (fresh + "/cache").c_str(), 1);
            }
            auto bare = runChild(VELMORAS_BARE_WINDOW, {});
            auto run = runChild(VELMORAS_HOME_START, {"--settings", settings});
            state.SetIterationTime(run.toFirstFrameMs / 1e3);
            sums["bare_ms"] += bare.toFirstFrameMs;
            sums["home_ms"] += run.toFirstFrameMs;
            sums["bare_cpu_ms"] += bare.values["cpu_ms"];
            sums["home_cpu_ms"] += run.values["cpu_ms"];
            auto& v = run.values;
            auto ms = [&v](const char* from, const char* to) { return (v[to] - v[from]) / 1e6; };
            const double window = v["open_window_ns"] / 1e6;
            sums["to_main_ms"] += run.toFirstFrameMs - ms("main_ns", "first_frame_ns");
            sums["sdl_init_ms"] += ms("main_ns", "backend_ns");
            sums["window_ms"] += window;
            sums["app_ms"] += ms("backend_ns", "present_start_ns") - window;
            sums["present_ms"] += ms("present_start_ns", "first_frame_ns");
            sums["bare_window_ms"] += bare.values["open_window_ns"] / 1e6;
            sums["bare_to_main_ms"] +=
                bare.toFirstFrameMs -
                (bare.values["first_frame_ns"] - bare.values["main_ns"]) / 1e6;
        }
        if (firstLaunch) {
            setenv("XDG_DATA_HOME", (s.folder + "/data").c_str(), 1);
            setenv("XDG_CACHE_HOME", (s.folder + "/cache").c_str(), 1);
        }
        for (const auto& [name, sum] : sums) {
            state.counters[name] = sum / static_cast<double>(state.iterations());
        }
        state.counters["time_ratio"] = sums["home_ms"] / sums["bare_ms"];
        state.counters["cpu_ratio"] = sums["home_cpu_ms"] / sums["bare_cpu_ms"];
        // The least time_ratio can be while the game links what it links: its exec and
        // dynamic loading alone, against the bare program's whole start.
        state.counters["loader_floor_ratio"] = sums["to_main_ms"] / sums["bare_ms"];
    } catch (const std::exception& e) {
        reportError(state, e);
    }
}

void BM_ColdStartBesideBareSDL(benchmark::State& state) {
    coldStartBesideBareSDL(state, false);
}

void BM_FirstLaunchBesideBareSDL(benchmark::State& state) {
    coldStartBesideBareSDL(state, true);
}

// Memory of the home screen at rest less the bare program's; each iteration runs both, so
// they see the same machine.
void BM_HomeScreenMemoryAtRest(benchmark::State& state) {
    try {
        const auto& s = scratch();
        double home = 0, bare = 0, hwm = 0, pending = 0;
        for (auto _ : state) {
            auto b = runChild(VELMORAS_BARE_WINDOW, {});
            auto h = runChild(VELMORAS_HOME_START, {"--settings", s.settings, "--rest"});
            bare += b.values["rss_kb"];
            home += h.values["rest_rss_kb"];
            hwm += h.values["rest_hwm_kb"];
            pending += h.values["rest_pending_tasks"];
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["home_rss_MB"] = home / n / 1024;
        state.counters["bare_rss_MB"] = bare / n / 1024;
        state.counters["home_minus_bare_MB"] = (home - bare) / n / 1024;
        state.counters["home_peak_MB"] = hwm / n / 1024;
        state.counters["pending_tasks"] = pending / n;
    } catch (const std::exception& e) {
        reportError(state, e);
    }
}

// The still home screen on the real clock: frames presented and loop waits over the given
// seconds (the measuring program's own stop task accounts for one timed wait).
void BM_StillHomeScreenRealClock(benchmark::State& state) {
    try {
        const auto& s = scratch();
        const std::string seconds = std::to_string(state.range(0));
        double presents = 0, waits = 0, timed = 0, cpu = 0;
        for (auto _ : state) {
            auto h = runChild(VELMORAS_HOME_START, {"--settings", s.settings, "--idle", seconds});
            presents += h.values["idle_presents"];
            waits += h.values["idle_waits"];
            timed += h.values["idle_timed_waits"];
            cpu += h.values["idle_cpu_ms"];
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["frames"] = presents / n;
        state.counters["waits"] = waits / n;
        state.counters["timed_waits"] = timed / n;
        state.counters["cpu_ms"] = cpu / n;
    } catch (const std::exception& e) {
        reportError(state, e);
    }
}

}  // namespace

BENCHMARK(BM_ColdStartBesideBareSDL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_FirstLaunchBesideBareSDL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_HomeScreenMemoryAtRest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StillHomeScreenRealClock)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);
