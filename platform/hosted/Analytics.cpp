#include "hosted/Analytics.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "foundation/FileSystem.h"
#include "foundation/JSONReader.h"
#include "foundation/RunLoop.h"
#include "hosted/HttpClient.h"

namespace {

// A line longer than this is no event of ours; it is skipped.
constexpr size_t kMaximumLineBytes = 256 * 1024;
// How much of the log one batch reads at most.
constexpr size_t kBatchReadBytes = 1024 * 1024;
// The acknowledged part the log may keep before it is compacted. Compacting takes the lock the
// appends share for a moment, so it is done seldom.
constexpr uint64_t kCompactAfterBytes = 256 * 1024;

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

// Two reporters of one process on one folder must not write the mark at once.
std::mutex& markMutex() {
    static std::mutex m;
    return m;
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

bool writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Reads up to size bytes at offset; fewer at the end of the file.
std::string readAt(int fd, uint64_t offset, size_t size) {
    std::string out(size, '\0');
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

bool isHttpAddress(const std::string& address) {
    auto scheme = HttpClient::schemeOf(address);
    return scheme == "http" || scheme == "https";
}

// Holds a lock on the queue's lock file for its scope (flock: shared or exclusive).
class FileLock {
public:
    FileLock(int fd, int operation) : fd_(fd) {
        if (fd_ >= 0)
            while (::flock(fd_, operation) != 0 && errno == EINTR) {
            }
    }
    ~FileLock() {
        if (fd_ >= 0) ::flock(fd_, LOCK_UN);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

}  // namespace

struct Analytics::Batch {
    AnyList events;
    uint64_t start = 0;  // where reading began (0 when the mark was not this file's)
    uint64_t end = 0;    // the offset just past the last line read
    uint64_t check = 0;  // the mark's check for end
};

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

std::string Analytics::markPath(const std::string& folder) {
    return (std::filesystem::path(folder) / "analytics-queue.ack").string();
}

// --- One reporter ----------------------------------------------------------------------------

Analytics::Analytics(Options options) : options_(std::move(options)) {
    std::error_code ec;
    std::filesystem::create_directories(options_.folder, ec);
    FileSystem::removeStaleTemporaryFiles(options_.folder);
    queueFile_ = queuePath(options_.folder);
    markFile_ = markPath(options_.folder);
    lockFile_ = queueFile_ + ".lock";
    options_.trimmedQueueBytes = std::min(options_.trimmedQueueBytes, options_.maxQueueBytes);
    options_.batchSize = std::max<size_t>(1, options_.batchSize);
    appendLockFd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (!options_.collectorAddress.empty() && !isHttpAddress(options_.collectorAddress)) {
        std::fprintf(
            stderr,
            "analytics: the collector \"%s\" is not an http(s) address; events stay queued\n",
            options_.collectorAddress.c_str());
        options_.collectorAddress.clear();
    }
    background_ = std::thread([this] { backgroundLoop(); });
}

Analytics::~Analytics() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        stopping_.store(true);
    }
    wake_.notify_all();
    if (background_.joinable()) background_.join();
    flushToDisk();
    if (appendFd_ >= 0) ::close(appendFd_);
    if (appendLockFd_ >= 0) ::close(appendLockFd_);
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
    line += '\n';
    bool written = false;
    off_t size = 0;
    {
        std::lock_guard<std::mutex> guard(appendMutex_);
        FileLock shared(appendLockFd_, LOCK_SH);
        // Compaction replaces the file; an append follows it to the new one.
        struct stat ours {};
        if (appendFd_ >= 0 && (::fstat(appendFd_, &ours) != 0 ||
                               static_cast<uint64_t>(ours.st_ino) != inodeOf(queueFile_))) {
            ::close(appendFd_);
            appendFd_ = -1;
        }
        if (appendFd_ < 0)
            appendFd_ = ::open(queueFile_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (appendFd_ >= 0) {
            // A line torn by a kill is closed first, so it cannot swallow this event.
            size = ::lseek(appendFd_, 0, SEEK_END);
            char last = '\n';
            if (size > 0 && ::pread(appendFd_, &last, 1, size - 1) == 1 && last != '\n')
                line.insert(line.begin(), '\n');
            written = writeAll(appendFd_, line.data(), line.size());
        }
    }
    if (!written) {
        std::fprintf(stderr, "analytics: could not write to %s; the event \"%s\" is lost\n",
                     queueFile_.c_str(), name.c_str());
        return;
    }
    unflushed_.store(true);
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        wakeRequested_ = true;
        if (static_cast<uint64_t>(size) + line.size() > options_.maxQueueBytes)
            trimRequested_ = true;
    }
    wake_.notify_all();
}

// The mark names the bytes just before it, so a mark written for another log (one that was
// compacted away, even one whose inode number came back) is recognised and read from the start.
std::optional<uint64_t> Analytics::checkAt(int fd, uint64_t offset) {
    if (offset == 0) return 0;
    const size_t span = static_cast<size_t>(std::min<uint64_t>(offset, 512));
    std::string before = readAt(fd, offset - span, span);
    if (before.size() != span) return std::nullopt;  // the file is shorter
    uint64_t hash = 1469598103934665603ull;          // FNV-1a
    for (unsigned char c : before) hash = (hash ^ c) * 1099511628211ull;
    return hash | 1;  // never 0, the check of the start
}

Analytics::Mark Analytics::readMark() const {
    Mark mark;
    std::string text;
    if (FileSystem::readFile(markFile_, text, 256)) {
        unsigned long long offset = 0, check = 0;
        if (std::sscanf(text.c_str(), "%llu %llu", &offset, &check) == 2) mark = {offset, check};
    }
    return mark;
}

void Analytics::writeMark(const Mark& mark) const {
    std::lock_guard<std::mutex> lock(markMutex());
    std::string text = std::to_string(mark.offset) + " " + std::to_string(mark.check) + "\n";
    if (!FileSystem::writeFileAtomically(markFile_, text)) {
        std::fprintf(stderr, "analytics: could not write %s; sent events may be sent again\n",
                     markFile_.c_str());
    }
}

// The events of complete lines from the mark on, up to batchSize of them. A line that is no
// event (torn by a kill, damaged) is passed over.
Analytics::Batch Analytics::readBatch(Mark mark) const {
    Batch batch;
    int fd = ::open(queueFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return batch;
    if (checkAt(fd, mark.offset) != mark.check) mark = {};
    batch.start = batch.end = mark.offset;
    uint64_t at = mark.offset;
    while (batch.events.size() < options_.batchSize) {
        std::string chunk = readAt(fd, at, kBatchReadBytes);
        size_t start = 0;
        bool any = false;
        for (size_t nl; batch.events.size() < options_.batchSize &&
                        (nl = chunk.find('\n', start)) != std::string::npos;
             start = nl + 1) {
            any = true;
            std::string_view line(chunk.data() + start, nl - start);
            auto event = line.size() <= kMaximumLineBytes ? JSONReader::read(line, queueFile_)
                                                          : std::nullopt;
            if (event && (*event)["id"].isText() && (*event)["name"].isText())
                batch.events.push_back(std::move(*event));
        }
        if (!any) {
            // No line ends in a whole read: an overlong line is skipped up to its end, anything
            // shorter is still being written.
            if (chunk.size() < kBatchReadBytes) break;
            uint64_t skip = at + chunk.size();
            for (;;) {
                std::string more = readAt(fd, skip, 64 * 1024);
                auto nl = more.find('\n');
                if (nl != std::string::npos) {
                    skip += nl + 1;
                    break;
                }
                if (more.size() < 64 * 1024) {
                    skip = at;  // not ended yet
                    break;
                }
                skip += more.size();
            }
            if (skip == at) break;
            at = skip;
            batch.end = at;
            continue;
        }
        at += start;
        batch.end = at;
        if (chunk.size() < kBatchReadBytes) break;
    }
    batch.check = checkAt(fd, batch.end).value_or(0);
    ::close(fd);
    return batch;
}

size_t Analytics::queuedCount() const {
    Mark mark = readMark();
    size_t count = 0;
    for (;;) {
        Batch batch = readBatch(mark);
        if (batch.end == batch.start) break;
        count += batch.events.size();
        mark = {batch.end, batch.check};
    }
    return count;
}

bool Analytics::compact(Mark keepFrom) {
    int source = ::open(queueFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    struct stat st {};
    // The mark must be one of this very file, or the part before it is not known to be sent.
    if (::fstat(source, &st) != 0 || checkAt(source, keepFrom.offset) != keepFrom.check) {
        ::close(source);
        return false;
    }
    const auto sourceFile = static_cast<uint64_t>(st.st_ino);
    uint64_t start = std::min<uint64_t>(keepFrom.offset, static_cast<uint64_t>(st.st_size));
    uint64_t size = static_cast<uint64_t>(st.st_size);
    size_t dropped = 0;
    if (size - start > options_.trimmedQueueBytes) {
        // Over the bound: the oldest events go, the newest stay; the cut falls on a line start.
        uint64_t cut = size - options_.trimmedQueueBytes;
        for (uint64_t at = start; at < cut;) {
            std::string chunk =
                readAt(source, at, static_cast<size_t>(std::min<uint64_t>(cut - at, 1 << 20)));
            if (chunk.empty()) break;
            dropped += static_cast<size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
            at += chunk.size();
        }
        std::string tail = readAt(source, cut, kMaximumLineBytes);
        auto nl = tail.find('\n');
        start = nl == std::string::npos ? size : cut + nl + 1;
        if (nl != std::string::npos) ++dropped;
    }

    // The copy is made without the lock; only what was appended meanwhile is copied under it.
    static std::atomic<unsigned> serial{0};
    const std::string temporary =
        queueFile_ + ".compact-" + std::to_string(++serial) + ".tmp-" + std::to_string(::getpid());
    int target = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = target >= 0;
    auto copy = [&](uint64_t from, uint64_t to) {
        for (uint64_t at = from; ok && at < to;) {
            std::string chunk =
                readAt(source, at, static_cast<size_t>(std::min<uint64_t>(to - at, 1 << 20)));
            if (chunk.empty()) break;
            ok = writeAll(target, chunk.data(), chunk.size());
            at += chunk.size();
        }
    };
    copy(start, size);
    ok = ok && ::fdatasync(target) == 0;
    if (ok) {
        int lockFd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        {
            FileLock exclusive(lockFd, LOCK_EX);
            struct stat now {};
            ok = inodeOf(queueFile_) == sourceFile && ::fstat(source, &now) == 0;
            if (ok) copy(size, static_cast<uint64_t>(now.st_size));
            ok = ok && std::rename(temporary.c_str(), queueFile_.c_str()) == 0;
        }
        if (lockFd >= 0) ::close(lockFd);
    }
    if (target >= 0) {
        if (ok) ::fdatasync(target);  // what was copied under the lock
        ::close(target);
    }
    ::close(source);
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A kill before this line leaves the old mark, which names bytes of the replaced file: the
    // new one is then read from its start, so nothing is skipped.
    writeMark({});
    if (dropped > 0) {
        std::fprintf(stderr,
                     "analytics: the queue passed %zu bytes; the %zu oldest events were dropped\n",
                     options_.maxQueueBytes, dropped);
    }
    return true;
}

void Analytics::trimIfOverBound() {
    struct stat st {};
    if (::stat(queueFile_.c_str(), &st) != 0 ||
        static_cast<uint64_t>(st.st_size) <= options_.maxQueueBytes)
        return;
    compact(readMark());
}

void Analytics::flushToDisk() {
    if (!unflushed_.exchange(false)) return;
    int fd = ::open(queueFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::close(fd);
}

Analytics::Delivery Analytics::deliverOneBatch() {
    Batch batch = readBatch(readMark());
    if (batch.end == batch.start) return Delivery::nothingToSend;
    if (!batch.events.empty()) {
        std::string base = options_.collectorAddress;
        while (!base.empty() && base.back() == '/') base.pop_back();
        HttpRequest request;
        request.method = "POST";
        request.url = base + "/events";
        request.connectTimeoutSeconds = options_.connectTimeoutSeconds;
        request.timeoutSeconds = options_.timeoutSeconds;
        request.body = Any(AnyMap{{"project", options_.projectId},
                                  {"appVersion", options_.appVersion},
                                  {"events", std::move(batch.events)}})
                           .toJSON();
        if (!HttpClient::shared().perform(request, &stopping_).succeeded()) return Delivery::failed;
    }
    Mark acknowledged{batch.end, batch.check};
    if (batch.end >= kCompactAfterBytes && compact(acknowledged)) return Delivery::sent;
    writeMark(acknowledged);
    return Delivery::sent;
}

void Analytics::backgroundLoop() {
    const bool sending = !options_.collectorAddress.empty();
    const double firstDelay = std::clamp(options_.retryDelaySeconds, 0.001, 300.0);
    double delay = firstDelay;
    bool trim = true;  // a queue left over the bound by an earlier run
    while (!stopping_.load()) {
        flushToDisk();
        if (trim) trimIfOverBound();
        Delivery result = sending ? deliverOneBatch() : Delivery::nothingToSend;
        std::unique_lock<std::mutex> lock(wakeMutex_);
        if (stopping_.load()) break;
        switch (result) {
            case Delivery::sent:
                delay = firstDelay;
                break;
            case Delivery::nothingToSend:
                wake_.wait(lock, [&] { return stopping_.load() || wakeRequested_; });
                break;
            case Delivery::failed:
                // New events do not cut the pause short: a failing collector is not hammered.
                wake_.wait_for(lock, std::chrono::duration<double>(delay),
                               [&] { return stopping_.load() || trimRequested_; });
                delay = std::min(delay * 2, 300.0);
                break;
        }
        wakeRequested_ = false;
        trim = std::exchange(trimRequested_, false);
    }
}
