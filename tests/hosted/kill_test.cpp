// SIGKILL at any moment loses no setting and no event, corrupts neither file and leaves no
// temporary file behind once the program has started again.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>

#include "foundation/UserDefaults.h"
#include "hosted/Analytics.h"
#include "hosted/HostedTestSupport.h"
#include "hosted/TestHttpServer.h"

extern char** environ;

namespace {

// The events with their numbers that the collector accepted.
class NumberCollector {
public:
    TestHttpServer::Handler handler() {
        return [this](const TestHttpServer::Request& request) -> TestHttpServer::Response {
            auto body = Any::fromJSON(request.body);
            if (!body || !(*body)["events"].isList()) return {400, ""};
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto& event : *(*body)["events"].asList())
                if (auto i = event["parameters"]["i"].asInteger()) numbers_.insert(*i);
            return {204, ""};
        };
    }
    std::set<long long> numbers() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return numbers_;
    }

private:
    mutable std::mutex mutex_;
    std::set<long long> numbers_;
};

struct ChildReport {
    long long lastEvent = 0;    // every event up to this one had been logged
    long long lastSetting = 0;  // the counter had been stored with this value
};

// Starts the child, lets it run for a while after its first event, kills it.
ChildReport runAndKill(const std::string& folder, const std::string& collector, int millis) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = KILL_LOOP_CHILD;
    char* argv[] = {program.data(), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(collector.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ChildReport report;
    if (rc != 0) {
        ::close(out[0]);
        return report;
    }
    std::string pending;
    auto readSome = [&](int timeoutMillis) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMillis) <= 0) return;
        char buffer[4096];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) pending.append(buffer, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            long long value = std::stoll(pending.substr(2, nl - 2));
            (pending[0] == 'E' ? report.lastEvent : report.lastSetting) = value;
        }
    };
    for (int i = 0; i < 500 && report.lastEvent == 0; ++i) readSome(10);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < until) readSome(1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (;;) {  // what was written before the kill
        size_t before = pending.size();
        readSome(0);
        if (pending.size() == before) break;
    }
    ::close(out[0]);
    return report;
}

std::vector<std::string> strayFiles(const std::string& folder) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos || name.find(".damaged-") != std::string::npos)
            stray.push_back(name);
    }
    return stray;
}

class KillTest : public HostedTest {};

TEST_F(KillTest, KillsAtRandomMomentsLoseNothingAndLeaveNothingBehind) {
    const auto folder = freshFolder("kills");
    NumberCollector collector;
    TestHttpServer host(collector.handler());
    std::mt19937 random(15);
    long long logged = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    int kills = 0;
    for (; kills < 30 && std::chrono::steady_clock::now() < deadline; ++kills) {
        // Every other run has no collector, so the queue also grows and is compacted offline.
        const std::string address = kills % 2 ? host.url() : "";
        ChildReport report = runAndKill(folder, address, 5 + static_cast<int>(random() % 120));
        ASSERT_GT(report.lastEvent, 0) << "the child did not start";
        logged = std::max(logged, report.lastEvent);

        // The settings file is whole and holds the last value stored (or the one after it,
        // when the kill came between the store and its report).
        UserDefaults settings(folder + "/settings.json");
        auto counter = settings.integerForKey("counter");
        EXPECT_GE(counter, report.lastSetting);
        EXPECT_LE(counter, report.lastEvent);
        EXPECT_EQ(strayFiles(folder), std::vector<std::string>{}) << "after kill " << kills;
    }
    EXPECT_GE(kills, 10);

    // Whatever waits in the queue now goes to the collector: with what it already had, every
    // event the child logged is there.
    Analytics::Options options;
    options.folder = folder;
    options.collectorAddress = host.url();
    options.retryDelaySeconds = 0.01;
    Analytics drain(options);
    ASSERT_TRUE(waitFor([&] { return drain.queuedCount() == 0; }, 30));
    auto numbers = collector.numbers();
    std::vector<long long> missing;
    for (long long i = 1; i <= logged; ++i)
        if (!numbers.count(i)) missing.push_back(i);
    EXPECT_TRUE(missing.empty()) << missing.size() << " events lost, the first " << missing[0];
    EXPECT_EQ(strayFiles(folder), std::vector<std::string>{});
}

}  // namespace
