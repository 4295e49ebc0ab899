// logEvent against the size of the queue behind it: 0, 30,000 and 300,000 events waiting, with
// the sender busy delivering batches to a local collector all the while. Each figure is the time
// of one logEvent call (the mean; the median, the 99th percentile and the longest as counters);
// the three run in one process, one after the other, so they share the machine's state of the
// moment.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Console.h"
#include "hosted/Analytics.h"

namespace {

namespace fs = std::filesystem;

// Accepts every batch at once, like a healthy collector.
class Collector {
public:
    Collector() {
        server_.Post("/events", [](const httplib::Request&, httplib::Response& response) {
            response.status = 204;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Collector() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

void BM_LogEvent(benchmark::State& state) {
    Console::setEcho(false);
    const auto queued = static_cast<size_t>(state.range(0));
    const fs::path folder =
        fs::temp_directory_path() / ("velmoras-bench-analytics-" + std::to_string(queued));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream queue(Analytics::queuePath(folder.string()), std::ios::binary);
        for (size_t i = 0; i < queued; ++i) {
            queue << R"({"id":"queued-)" << i
                  << R"(","name":"correct_answer","parameters":{"card":"Cat"},"timestamp":1})"
                  << '\n';
        }
    }
    Collector collector;
    Analytics::Options options;
    options.folder = folder.string();
    options.collectorAddress = collector.url();
    // The default bound (10 MB) would trim a queue of 300,000 events of this size at start.
    options.maxQueueBytes = 256 * 1024 * 1024;
    options.trimmedQueueBytes = options.maxQueueBytes;
    Analytics::configureShared(options);
    Analytics::clearLoggedEvents();

    std::vector<double> calls;
    calls.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Analytics::logEvent("correct_answer", {{"card", "Cat"}, {"round", 2}});
        calls.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(calls.begin(), calls.end());
    state.counters["p50_us"] = calls[calls.size() / 2] * 1e6;
    state.counters["p99_us"] = calls[calls.size() * 99 / 100] * 1e6;
    state.counters["max_us"] = calls.back() * 1e6;
    Analytics::shutdownShared();
    Analytics::clearLoggedEvents();
    fs::remove_all(folder);
}
BENCHMARK(BM_LogEvent)
    ->Arg(0)
    ->Arg(30000)
    ->Arg(300000)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
