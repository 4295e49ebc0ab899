/*
 * Writes a text report when the process dies of a fatal signal or std::terminate, and posts the
 * reports found at start to a collector. start() fills fixed global buffers and installs the
 * handlers; the signal path reads those buffers and does not allocate. Both ways of dying end in
 * writeReport, and reportWritten keeps them to one report per process. A report waits in the
 * folder until a later start hands it to the sender thread, which deletes it once the collector
 * has accepted it.
 */
#include "hosted/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "foundation/Any.h"
#include "foundation/Bundle.h"
#include "foundation/FileSystem.h"
#include "hosted/HttpClient.h"

namespace fs = std::filesystem;

// --- What the handlers use: formatted at start, read in the signal path ----------------------

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Runs parallel to kFatalSignals, as does previousActions: one index serves all three, so an added
// signal needs its name at the same place.
constexpr const char* kSignalNames[] = {"SIGSEGV", "SIGABRT", "SIGBUS", "SIGFPE", "SIGILL"};
constexpr size_t kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

struct sigaction previousActions[kSignalCount];
char reportsFolderPath[1024];  // empty: no reports are written
char reportHeader[512];
char programName[128];  // what the program's messages begin with
volatile sig_atomic_t reportWritten = 0;
bool handlersInstalled = false;
// A stack overflow leaves no room on the normal stack, so the handler needs this one to run at
// all.
alignas(16) char alternateStack[64 * 1024];

// A fixed buffer that only ever truncates; no allocation, so it is safe in a signal handler.
template <size_t N>
struct SafeText {
    // used stays at N - 1 or below, so there is room for the closing zero after every add.
    char data[N];
    size_t used = 0;
    SafeText() { data[0] = 0; }
    SafeText& add(const char* text) {
        while (text && *text && used + 1 < N) data[used++] = *text++;
        data[used] = 0;
        return *this;
    }
    // Digits come out lowest first, are padded with zeros and then copied backwards: 7 with
    // minDigits 2 is stored as "70" and added as "07". A 64-bit number has at most 20 digits, so
    // 24 are enough.
    SafeText& add(unsigned long long number, int minDigits = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0 && n < 24);
        while (n < minDigits && n < 24) digits[n++] = '0';
        while (n > 0 && used + 1 < N) data[used++] = digits[--n];
        data[used] = 0;
        return *this;
    }
};

// UTC calendar date from Unix seconds, by arithmetic alone (gmtime is not signal-safe).
template <size_t N>
void addIsoTime(SafeText<N>& out, long long seconds) {
    long long days = seconds / 86400, rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 gives day 0 and
    // rest -1, which become day -1 and rest 86399, or 23:59:59 on 1969-12-31.
    if (rest < 0) rest += 86400, --days;
    // Counts days from 0000-03-01 instead of 1970-01-01. With years starting in March the leap day
    // is the last of its year, and 146097 days make one full 400-year cycle.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp counts months from March as 0. For 2000-02-29, days is 730484, era 4, dayOfEra 146096,
    // yearOfEra 399 and dayOfYear 365; that gives mp 11, day 29 and month 2.
    long long mp = (5 * dayOfYear + 2) / 153;
    long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, hence the added one: 399 + 1600
    // + 1 is 2000 in the example above.
    long long year = yearOfEra + era * 400 + (month <= 2);
    out.add(static_cast<unsigned long long>(year), 4).add("-");
    out.add(static_cast<unsigned long long>(month), 2).add("-");
    out.add(static_cast<unsigned long long>(day), 2).add("T");
    out.add(static_cast<unsigned long long>(rest / 3600), 2).add(":");
    out.add(static_cast<unsigned long long>(rest / 60 % 60), 2).add(":");
    out.add(static_cast<unsigned long long>(rest % 60), 2).add("Z");
}

void writeAllSafely(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Async-signal-safe: open, write, backtrace_symbols_fd, fsync, close, rename.
void writeReport(const char* reason) {
    if (!reportsFolderPath[0]) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto pid = static_cast<unsigned long long>(::getpid());
    // 1200 bytes hold the longest folder path (1023) with the name, both numbers and the temporary
    // ending, so neither path is truncated.
    SafeText<1200> name;
    name.add(reportsFolderPath).add("/crash-").add(static_cast<unsigned long long>(now.tv_sec));
    name.add("-").add(pid);
    name.add(".txt");
    // The name FileSystem::writeFileAtomically uses, so a report cut short is swept up at start.
    SafeText<1200> temporary = name;
    temporary.add(".tmp-").add(pid);

    // The report gets its .txt name only by the rename at the end, after it is complete and
    // flushed, so pendingReports does not pick up a half-written one.
    int fd = ::open(temporary.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    SafeText<4096> text;
    text.add(reportHeader).add("time: ");
    addIsoTime(text, now.tv_sec);
    text.add("\npid: ").add(pid).add("\nreason: ").add(reason).add("\nstack:\n");
    // The text must be out before the stack, because backtrace_symbols_fd writes straight to the
    // descriptor.
    writeAllSafely(fd, text.data, text.used);
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.data, name.data);
}

void onFatalSignal(int signal, siginfo_t*, void*) {
    size_t index = 0;
    while (index < kSignalCount && kFatalSignals[index] != signal) ++index;
    if (index == kSignalCount) return;
    if (!reportWritten) {
        // Set before the writing starts: another fatal signal raised inside writeReport then skips
        // the report and goes straight to the handler before ours.
        reportWritten = 1;
        SafeText<64> reason;
        reason.add("signal ").add(static_cast<unsigned long long>(signal)).add(" (");
        reason.add(kSignalNames[index]).add(")");
        writeReport(reason.data);
    }
    // On as if we had not been here: to the handler before ours (a sanitizer's), or the
    // default that ends the process. The signal is blocked until we return.
    ::sigaction(signal, &previousActions[index], nullptr);
    ::raise(signal);
}

void onTerminate() {
    // This runs outside the signal path, so it may use strings. Rethrowing the current exception
    // is how its type and text are found.
    std::string reason = "std::terminate without an active exception";
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            reason = std::string("uncaught exception: ") + e.what();
        } catch (...) {
            reason = "uncaught exception of a type that is not std::exception";
        }
    }
    // Keeps the reason to a single line of the report.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    // The report is for the collector; whoever started the program reads the reason here.
    std::fprintf(stderr, "%s: %s\n", programName, reason.c_str());
    std::fflush(stderr);
    if (!reportWritten) {
        reportWritten = 1;  // the abort below must not write a second report
        writeReport(reason.c_str());
    }
    // Raises SIGABRT, so onFatalSignal still runs; it finds reportWritten set and only passes the
    // signal on.
    std::abort();
}

void installHandlers() {
    // A second installation would store our own handler in previousActions, and onFatalSignal
    // would then hand the signal back to itself.
    if (handlersInstalled) return;
    handlersInstalled = true;
    // The first backtrace() loads the unwinder, which allocates; do it now, not in a handler.
    void* warmUp[4];
    ::backtrace(warmUp, 4);
    stack_t existing{};
    // An alternate stack that is already set up, such as a sanitizer's, is kept. The setting holds
    // for the calling thread only.
    if (::sigaltstack(nullptr, &existing) == 0 && (existing.ss_flags & SS_DISABLE)) {
        stack_t ours{};
        ours.ss_sp = alternateStack;
        ours.ss_size = sizeof alternateStack;
        ::sigaltstack(&ours, nullptr);
    }
    for (size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
    }
    std::set_terminate(onTerminate);
}

template <size_t N>
void copyInto(char (&target)[N], const std::string& text) {
    // Text that does not fit becomes empty rather than cut, since a cut folder path would name
    // another folder. The closing zero takes one byte, so the folder path may have 1023.
    if (text.size() >= N) {
        target[0] = 0;
        return;
    }
    std::copy(text.begin(), text.end(), target);
    target[text.size()] = 0;
}

bool isHttpAddress(const std::string& address) {
    auto scheme = HttpClient::schemeOf(address);
    return scheme == "http" || scheme == "https";
}

}  // namespace

// --- The reporter ----------------------------------------------------------------------------

CrashReporter& CrashReporter::shared() {
    HttpClient::shared();  // destroyed after the reporter, whose sender uses it
    static CrashReporter reporter;
    return reporter;
}

std::string CrashReporter::reportsFolder(const std::string& dataFolder) {
    return (fs::path(dataFolder) / "crash-reports").string();
}

CrashReporter::~CrashReporter() {
    stop();
}

void CrashReporter::start(const Options& options) {
    // The sender reads options_ without a lock, so it must have ended before they are replaced.
    stop();
    options_ = options;
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    FileSystem::removeStaleTemporaryFiles(options_.folder);
    copyInto(reportsFolderPath, options_.folder);
    if (!reportsFolderPath[0]) {
        std::fprintf(stderr, "crash reporter: the folder path is too long; no reports\n");
    }
    copyInto(reportHeader, Bundle::main().productName() +
                               " crash report\nversion: " + options_.appVersion + "\n");
    copyInto(programName, Bundle::main().programName());
    // Comes after the buffers are filled, so the first signal caught already finds the folder and
    // the header.
    installHandlers();

    // Without a collector, reports are still written and stay in the folder.
    if (options_.collectorAddress.empty()) return;
    if (!isHttpAddress(options_.collectorAddress)) {
        std::fprintf(stderr, "crash reporter: the collector \"%s\" is not an http(s) address\n",
                     options_.collectorAddress.c_str());
        return;
    }
    auto reports = pendingReports();
    if (!reports.empty()) sender_ = std::thread([this, reports] { sendReports(reports); });
}

void CrashReporter::stop() {
    stopping_.store(true);
    if (sender_.joinable()) sender_.join();
    // Cleared only after the join, so that the old sender sees the request to stop and the next
    // one does not.
    stopping_.store(false);
}

std::vector<std::string> CrashReporter::pendingReports() const {
    std::vector<std::string> reports;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, not an exception.
    for (auto it = fs::directory_iterator(options_.folder, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        auto name = it->path().filename().string();
        if (name.rfind("crash-", 0) == 0 && it->path().extension() == ".txt") {
            reports.push_back(it->path().string());
        }
    }
    // The names begin with the Unix seconds, so the oldest reports go first.
    std::sort(reports.begin(), reports.end());
    return reports;
}

std::string CrashReporter::requestBody(const Options& options, const std::string& id,
                                       std::string text) {
    // Takes text by reference, so the second call below sees the replaced bytes.
    auto body = [&] {
        return Any(AnyMap{{"project", options.projectId},
                          {"appVersion", options.appVersion},
                          {"id", id},
                          {"report", text}})
            .toJSON();
    };
    try {
        return body();
    } catch (const std::exception&) {
        // An exception's text need not be UTF-8, and JSON text must be.
        for (char& c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        }
        return body();
    }
}

void CrashReporter::sendReports(std::vector<std::string> reports) {
    std::string base = options_.collectorAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    for (const auto& path : reports) {
        if (stopping_.load()) return;
        std::string text;
        // An unreadable report is passed over and does not hold up the others.
        if (!FileSystem::readFile(path, text, kMaximumReportBytes)) continue;
        HttpRequest request;
        request.method = "POST";
        request.url = base + "/crashes";
        request.connectTimeoutSeconds = options_.connectTimeoutSeconds;
        request.timeoutSeconds = options_.timeoutSeconds;
        // The id is the file name without .txt, such as "crash-1700000000-42", so a report sent
        // twice carries the same id both times.
        request.body = requestBody(options_, fs::path(path).stem().string(), text);
        // One failure ends the round; this report and those after it stay on disk for a later
        // start.
        if (!HttpClient::shared().perform(request, &stopping_).succeeded()) return;
        std::error_code ec;
        // Removed only after the collector accepted it, so a kill in between sends it again rather
        // than losing it.
        fs::remove(path, ec);
    }
}
