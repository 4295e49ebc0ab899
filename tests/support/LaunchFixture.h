#pragma once
// A test that launches the application itself, as the program starts it, on settings of its
// own: each launch gets a new settings file (named from the suite's prefix, the process and a
// count, so suites running side by side never share one), removed again at the end together
// with the application, the hosted services and whatever the run loop still holds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "hosted/HostedServices.h"
#include "uikit/UIApplication.h"

class LaunchFixture : public ::testing::Test {
protected:
    void TearDown() override {
        UIApplication::terminateForTesting();
        HostedServices::reset();
        RunLoop::main().reset();
        removeSettings();
    }

    // Points the standard settings at a new, empty file.
    void useFreshSettings(const std::string& prefix) {
        removeSettings();
        static int run = 0;
        settingsPath_ =
            (std::filesystem::temp_directory_path() /
             (prefix + std::to_string(getpid()) + "-" + std::to_string(++run) + ".json"))
                .string();
        UserDefaults::setStandardPath(settingsPath_);
    }

    std::shared_ptr<UIApplication> app;

private:
    // Only the file this fixture made: a test that never launched leaves the settings alone.
    void removeSettings() {
        if (settingsPath_.empty()) return;
        std::error_code ec;
        std::filesystem::remove(settingsPath_, ec);
        settingsPath_.clear();
    }

    std::string settingsPath_;
};
