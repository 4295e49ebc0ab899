#pragma once
// The usage analytics reporter.
//
// logEvent() appends the event as one JSON line to a queue log in the data folder and returns:
// one write to the file, never a wait on the network, on the disk's flush or on the sender. The
// line is in the file the moment logEvent returns, so a kill of the program loses nothing; a
// background thread flushes the file to the disk soon after, for a power cut.
//
// Sending: when a collector is configured, the background thread reads the log from the
// acknowledged mark onwards, sends the events in batches, and moves the mark past each batch the
// collector acknowledged (any 2xx); a failed batch stays and is tried again later, with a
// growing pause. Every event carries an id of its own, so the collector can drop a copy that was
// sent again (delivery is at least once: an answer lost on its way back, or a kill between the
// answer and the mark, sends a batch twice).
//
// The log only grows by appends; the same thread compacts it (the unacknowledged tail copied to
// a new file that replaces it) once 256 KB are behind the mark.
//
// Disk use: the log is kept to at most maxQueueBytes (10 MB). Past it, the oldest events are
// dropped until the newest trimmedQueueBytes (8 MB) remain, with a line on stderr saying how
// many; without a collector that is what becomes of events once about 10 MB of them wait.
//
// Several programs may share the data folder: appends take a shared lock on the queue's lock
// file (they never wait on one another), compaction takes it exclusively for the moment it
// swaps the files.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Any.h"

class Analytics {
public:
    struct LoggedEvent {
        double time;  // the run-loop clock
        std::string name;
        AnyMap parameters;
    };

    struct Options {
        std::string folder;            // holds the queue file
        std::string collectorAddress;  // http(s) base address; empty: keep everything queued
        std::string projectId;
        std::string appVersion;
        double connectTimeoutSeconds = 5;
        double timeoutSeconds = 10;
        double retryDelaySeconds = 30;
        size_t batchSize = 50;
        size_t maxQueueBytes = 10 * 1024 * 1024;
        size_t trimmedQueueBytes = 8 * 1024 * 1024;
    };

    // Main thread: records the event in loggedEvents() and queues it on the shared reporter.
    static void logEvent(const std::string& name, const AnyMap& parameters);
    // Every event logged through logEvent() since the start (or clearLoggedEvents()).
    static const std::vector<LoggedEvent>& loggedEvents();
    static void clearLoggedEvents();

    // The reporter logEvent() feeds: queued in FileSystem::dataFolder() with no collector until
    // the hosted services are configured.
    static Analytics& shared();
    static void configureShared(Options options);
    // Stops the shared reporter's sending (the queue stays); the next use starts a new one.
    static void shutdownShared();

    static std::string queuePath(const std::string& folder);
    static std::string markPath(const std::string& folder);

    explicit Analytics(Options options);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Queues one event (no entry in loggedEvents()). Any thread.
    void log(const std::string& name, const AnyMap& parameters);
    // Events waiting behind the acknowledged mark (reads the files; for tests and tools).
    size_t queuedCount() const;
    const Options& options() const { return options_; }

private:
    enum class Delivery { nothingToSend, sent, failed };
    struct Mark {
        uint64_t offset = 0;
        uint64_t check = 0;  // of the bytes before offset: a mark of a replaced log is known
    };
    struct Batch;

    static std::optional<uint64_t> checkAt(int fd, uint64_t offset);
    Mark readMark() const;
    void writeMark(const Mark& mark) const;
    Batch readBatch(Mark mark) const;
    Delivery deliverOneBatch();
    // Replaces the log by its part from keepFrom (less the oldest events when it is over the
    // bound) and resets the mark. False when the log changed hands meanwhile.
    bool compact(Mark keepFrom);
    void trimIfOverBound();
    void flushToDisk();
    void backgroundLoop();

    Options options_;
    std::string queueFile_;
    std::string markFile_;
    std::string lockFile_;

    std::mutex appendMutex_;  // the append descriptors below
    int appendFd_ = -1;
    int appendLockFd_ = -1;

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool wakeRequested_ = false;
    bool trimRequested_ = false;
    std::atomic<bool> unflushed_{false};
    std::atomic<bool> stopping_{false};
    std::thread background_;
};
