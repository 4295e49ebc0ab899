#include "hosted/Analytics.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include "foundation/FileSystem.h"
#include "foundation/RunLoop.h"
#include "hosted/HttpClient.h"

namespace {

std::vector<Analytics::LoggedEvent>& eventLog() {
    static std::vector<Analytics::LoggedEvent> events;
    return events;
}

std::unique_ptr<Analytics>& sharedSlot() {
    // The shared reporter's sender uses the HTTP client, so the client must be destroyed after it.
    HttpClient::shared();
    static std::unique_ptr<Analytics> slot;
    return slot;
}

// Unique across processes too: a random prefix per process, then a counter.
std::string nextEventId() {
    static const uint64_t prefix = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    static std::atomic<uint64_t> counter{0};
    char text[48];
    std::snprintf(text, sizeof text, "%016llx-%llu", static_cast<unsigned long long>(prefix),
                  static_cast<unsigned long long>(++counter));
    return text;
}

double wallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Appends and flushes to disk. A torn last line left by a crash is first closed with a line
// break, so it cannot swallow the new event; readers skip it.
bool appendLine(const std::string& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string data = line + "\n";
    off_t size = ::lseek(fd, 0, SEEK_END);
    if (size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, size - 1) == 1 && last != '\n') data = "\n" + data;
    }
    bool ok = writeAll(fd, data) && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool isHttpAddress(const std::string& address) {
    auto scheme = HttpClient::schemeOf(address);
    return scheme == "http" || scheme == "https";
}

}  // namespace

// --- The shared reporter and the events log -------------------------------------------------

void Analytics::logEvent(const std::string& name, const AnyMap& parameters) {
    eventLog().push_back({RunLoop::main().now(), name, parameters});
    shared().log(name, parameters);
}

const std::vector<Analytics::LoggedEvent>& Analytics::loggedEvents() {
    return eventLog();
}
void Analytics::clearLoggedEvents() {
    eventLog().clear();
}

Analytics& Analytics::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        Options options;
        options.folder = FileSystem::dataFolder();
        slot = std::make_unique<Analytics>(std::move(options));
    }
    return *slot;
}

void Analytics::configureShared(Options options) {
    auto& slot = sharedSlot();
    slot.reset();  // the old sender stops before the new one reads the queue
    slot = std::make_unique<Analytics>(std::move(options));
}

void Analytics::shutdownShared() {
    sharedSlot().reset();
}

std::string Analytics::queuePath(const std::string& folder) {
    return (std::filesystem::path(folder) / "analytics-queue.jsonl").string();
}

// --- One reporter ----------------------------------------------------------------------------

Analytics::Analytics(Options options) : options_(std::move(options)) {
    std::error_code ec;
    std::filesystem::create_directories(options_.folder, ec);
    queueFile_ = queuePath(options_.folder);
    lockFile_ = queueFile_ + ".lock";
    if (!options_.collectorAddress.empty() && !isHttpAddress(options_.collectorAddress)) {
        std::fprintf(
            stderr,
            "analytics: the collector \"%s\" is not an http(s) address; events stay queued\n",
            options_.collectorAddress.c_str());
        options_.collectorAddress.clear();
    }
    if (!options_.collectorAddress.empty()) sender_ = std::thread([this] { senderLoop(); });
}

Analytics::~Analytics() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        stopping_.store(true);
    }
    wake_.notify_all();
    if (sender_.joinable()) sender_.join();
}

template <class F>
auto Analytics::withQueueLocked(F f) const {
    std::lock_guard<std::mutex> lock(fileMutex_);
    int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::flock(fd, LOCK_EX);
    auto result = f();
    if (fd >= 0) ::close(fd);  // releases the lock
    return result;
}

void Analytics::log(const std::string& name, const AnyMap& parameters) {
    std::string line;
    try {
        line = Any(AnyMap{{"id", nextEventId()},
                          {"name", name},
                          {"parameters", parameters},
                          {"timestamp", wallClockSeconds()}})
                   .toJSON();
    } catch (const std::exception& e) {  // text that is not UTF-8 has no JSON form
        std::fprintf(stderr, "analytics: the event \"%s\" cannot be written: %s\n", name.c_str(),
                     e.what());
        return;
    }
    bool written = withQueueLocked([&] { return appendLine(queueFile_, line); });
    if (!written) {
        std::fprintf(stderr, "analytics: could not write to %s; the event \"%s\" is lost\n",
                     queueFile_.c_str(), name.c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        wakeRequested_ = true;
    }
    wake_.notify_all();
}

std::vector<Any> Analytics::readQueue() const {
    std::string text;
    if (!FileSystem::readFile(queueFile_, text)) return {};
    std::vector<Any> events;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        auto event = Any::fromJSON(line);
        if (event && (*event)["id"].isText() && (*event)["name"].isText()) {
            events.push_back(std::move(*event));
        }
    }
    return events;
}

size_t Analytics::queuedCount() const {
    return withQueueLocked([&] { return readQueue().size(); });
}

Analytics::Delivery Analytics::deliverOneBatch() {
    AnyList batch = withQueueLocked([&] {
        auto events = readQueue();
        if (events.size() > options_.batchSize) events.resize(options_.batchSize);
        return events;
    });
    if (batch.empty()) return Delivery::nothingToSend;
    std::set<std::string> ids;
    for (const auto& event : batch) ids.insert(*event["id"].asText());

    std::string base = options_.collectorAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    HttpRequest request;
    request.method = "POST";
    request.url = base + "/events";
    request.connectTimeoutSeconds = options_.connectTimeoutSeconds;
    request.timeoutSeconds = options_.timeoutSeconds;
    request.body = Any(AnyMap{{"project", options_.projectId},
                              {"appVersion", options_.appVersion},
                              {"events", std::move(batch)}})
                       .toJSON();
    if (!HttpClient::shared().perform(request, &stopping_).succeeded()) return Delivery::failed;

    // The file is read again: events logged while the batch was on its way must stay.
    bool removed = withQueueLocked([&] {
        std::string kept;
        for (const auto& event : readQueue()) {
            if (!ids.count(*event["id"].asText())) kept += event.toJSON() + "\n";
        }
        return FileSystem::writeFileAtomically(queueFile_, kept);
    });
    if (!removed) {
        std::fprintf(stderr, "analytics: could not rewrite %s; sent events will be sent again\n",
                     queueFile_.c_str());
        return Delivery::failed;
    }
    return Delivery::sent;
}

void Analytics::senderLoop() {
    const double firstDelay = std::max(0.001, options_.retryDelaySeconds);
    double delay = firstDelay;
    while (!stopping_.load()) {
        Delivery result = deliverOneBatch();
        std::unique_lock<std::mutex> lock(wakeMutex_);
        if (stopping_.load()) break;
        switch (result) {
            case Delivery::sent:
                delay = firstDelay;
                break;
            case Delivery::nothingToSend:
                wake_.wait(lock, [&] { return stopping_.load() || wakeRequested_; });
                wakeRequested_ = false;
                break;
            case Delivery::failed:
                // New events do not cut the pause short: a failing collector is not hammered.
                wake_.wait_for(lock, std::chrono::duration<double>(delay),
                               [&] { return stopping_.load(); });
                delay = std::min(delay * 2, 300.0);
                break;
        }
    }
}
