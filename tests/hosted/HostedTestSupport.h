#pragma once
// Shared by the hosted-service tests: a fixture that starts every test unconfigured on a fresh
// run loop, a configuration with short time-outs and a data folder of its own, and a record
// of how a completion was called.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/FileSystem.h"
#include "foundation/RunLoop.h"
#include "hosted/HostedError.h"
#include "hosted/HostedServices.h"
#include "hosted/QuerySnapshot.h"

class HostedTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostedServices::reset();
        RunLoop::main().reset();
    }
    void TearDown() override {
        HostedServices::reset();
        RunLoop::main().reset();
    }

    // A folder of its own for each test, below the test run's data folder.
    static std::string freshFolder(const std::string& name) {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto folder = std::filesystem::path(FileSystem::dataFolder()) / info->test_suite_name() /
                      (std::string(info->name()) + "-" + name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder.string();
    }

    static HostedConfiguration configuration(std::string database, std::string remoteConfig = {},
                                             std::string collector = {}) {
        HostedConfiguration c;
        c.projectId = "velmoras-test";
        c.databaseAddress = std::move(database);
        c.remoteConfigAddress = std::move(remoteConfig);
        c.collectorAddress = std::move(collector);
        c.connectTimeoutSeconds = 2;
        c.timeoutSeconds = 2;
        c.retryDelaySeconds = 0.02;
        c.appVersion = "9.8.7";
        c.dataFolder = freshFolder("data");
        return c;
    }

    // Runs the main loop (in real time, bounded) until the predicate holds.
    static bool waitFor(const std::function<bool()>& predicate, double seconds = 5) {
        return RunLoop::main().runUntil(predicate, seconds);
    }
};

// How a read's completion was called: how often, on which thread, with what.
struct ReadRecord {
    int calls = 0;
    bool allOnMainThread = true;
    std::shared_ptr<QuerySnapshot> snapshot;
    std::optional<HostedError> error;

    auto completion() {
        return [this](std::shared_ptr<QuerySnapshot> s, std::optional<HostedError> e) {
            ++calls;
            allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
            snapshot = std::move(s);
            error = std::move(e);
        };
    }
    // Waits for the first call, then gives a late second call time to show up.
    void waitForCompletion(double seconds = 5) {
        RunLoop::main().runUntil([this] { return calls > 0; }, seconds);
        RunLoop::main().runUntil([] { return false; }, 0.05);
    }

    std::thread::id mainThread = std::this_thread::get_id();
};
