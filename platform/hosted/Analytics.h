#pragma once
// The usage analytics reporter. logEvent() writes the event to a queue file in the data folder
// before it returns (one JSON line, flushed to disk), so no event is lost to a crash, a
// restart or a missing network; it never waits on the network. When a collector is configured,
// a background thread sends the queue in batches and removes exactly the events of each batch
// the collector acknowledged (any 2xx); a failed batch stays and is tried again later, with a
// growing pause. Every event carries an id of its own, so the collector can drop a copy that
// was sent again because its answer was lost.
//
// Without a collector the events simply wait in the queue. Several programs may share the data
// folder: the queue file is locked for each change.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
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

    explicit Analytics(Options options);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Queues one event (no entry in loggedEvents()). Any thread.
    void log(const std::string& name, const AnyMap& parameters);
    // Events waiting in the queue file.
    size_t queuedCount() const;
    const Options& options() const { return options_; }

private:
    enum class Delivery { nothingToSend, sent, failed };

    // Runs f with the queue file to itself (this process's threads and other processes).
    template <class F>
    auto withQueueLocked(F f) const;
    std::vector<Any> readQueue() const;
    Delivery deliverOneBatch();
    void senderLoop();

    Options options_;
    std::string queueFile_;
    std::string lockFile_;
    mutable std::mutex fileMutex_;

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool wakeRequested_ = false;
    std::atomic<bool> stopping_{false};
    std::thread sender_;  // only with a collector
};
