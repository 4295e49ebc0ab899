#pragma once
// The crash reporter. start() installs handlers for the fatal signals (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL) and for uncaught exceptions; either writes one report (time, cause,
// stack, app version) into the reports folder and lets the process die as it would have.
// The signal path uses async-signal-safe calls only, on a stack of its own (a stack overflow
// still gets its report): everything it needs is formatted at start.
//
// Reports of earlier runs are sent, one request each, by a background thread at start when a
// collector is configured, and removed once acknowledged (any 2xx); the first failure ends the
// attempt until the next start.
//
// Report file "crash-<unix seconds>-<pid>.txt":
//   <the bundle's product name> crash report
//   version: 1.0.0
//   time: 2025-04-05T12:34:56Z
//   pid: 4242
//   reason: signal 6 (SIGABRT)          or   reason: uncaught exception: <what()>
//   stack:
//   <one frame a line>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class CrashReporter {
public:
    struct Options {
        std::string folder;  // where reports are written and found
        std::string appVersion;
        std::string collectorAddress;  // http(s) base address; empty: reports stay
        std::string projectId;
        double connectTimeoutSeconds = 5;
        double timeoutSeconds = 10;
    };

    static CrashReporter& shared();
    static std::string reportsFolder(const std::string& dataFolder);

    // Installs the handlers (once per process; later calls move them to the new folder and
    // version) and starts sending earlier reports.
    void start(const Options& options);
    // Ends the sending of earlier reports (the reports not yet acknowledged stay).
    void stop();
    // Report files waiting in the folder, oldest first.
    std::vector<std::string> pendingReports() const;

    ~CrashReporter();

    // The request that sends one report: its text as it is, or with every byte past ASCII made
    // '?' when it is not UTF-8 (an exception's text need not be).
    static std::string requestBody(const Options& options, const std::string& id, std::string text);
    // A report file larger than this is no report of ours and is not sent.
    static constexpr size_t kMaximumReportBytes = 1024 * 1024;

private:
    CrashReporter() = default;
    void sendReports(std::vector<std::string> reports);

    Options options_;
    std::atomic<bool> stopping_{false};
    std::thread sender_;
};
