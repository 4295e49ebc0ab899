// The test crash of General settings, end to end: a child process takes the player's path to it
// (a long press, "Yes") and dies at once; the crash reporter has left its record in the data
// folder, and the next start hands it to the collector, which it then leaves.
//
// The child is forked; this file keeps its own executable so that no other test's threads are
// about when it does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileSystem.h"
#include "hosted/CrashReporter.h"
#include "hosted/HostedServices.h"
#include "hosted/TestHttpServer.h"
#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIViewController.h"

namespace fs = std::filesystem;

namespace {

// Plays up to the crash; returns only if the game survived it.
void playToTheTestCrash(const std::string& dataFolder) {
    DriverOptions options;
    options.dataFolder = dataFolder;
    AppHarness app(options);
    launchAtHome(app);
    openGeneralFromHome(app);
    app.press("btnGeneral", 2.5);
    app.wait(1);
    app.tap("\x01Yes");
}

std::vector<fs::path> reportsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        found.push_back(it->path());
    }
    return found;
}

TEST(TestCrashTest, YesEndsTheProcessAtOnceAndTheNextStartReportsIt) {
    const fs::path data = fs::temp_directory_path() / ("test-crash-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A sanitizer's handler, next in line after the reporter's, writes its own account.
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        playToTheTestCrash(data.string());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game went on after Yes";
    EXPECT_EQ(WTERMSIG(status), SIGILL) << "a trap, as the application's fatal error is";

    const fs::path appData = data / "velmoras";
    auto reports = reportsIn(CrashReporter::reportsFolder(appData.string()));
    ASSERT_EQ(reports.size(), 1u);
    std::string text;
    ASSERT_TRUE(FileSystem::readFile(reports[0].string(), text));
    EXPECT_EQ(text.rfind("Velmoras crash report\nversion: 1.0\n", 0), 0u) << text;
    EXPECT_NE(text.find("reason: signal 4 (SIGILL)"), std::string::npos) << text;

    // The next start, this time with a collector: the record goes, and only once acknowledged.
    TestHttpServer collector([](const TestHttpServer::Request&) {
        return TestHttpServer::Response{200, "{}"};
    });
    HostedConfiguration configuration;
    configuration.projectId = "velmoras-test";
    configuration.collectorAddress = collector.url();
    configuration.dataFolder = appData.string();
    configuration.appVersion = "1.0";
    HostedServices::configure(configuration);
    bool sent = false;
    for (int i = 0; i < 500 && !sent; ++i) {
        sent = reportsIn(CrashReporter::reportsFolder(appData.string())).empty();
        if (!sent) ::usleep(10000);
    }
    HostedServices::reset();
    EXPECT_TRUE(sent);
    bool crashRequest = false;
    for (const auto& r : collector.requests()) {
        if (r.path != "/crashes") continue;
        crashRequest = true;
        EXPECT_NE(r.body.find("SIGILL"), std::string::npos);
    }
    EXPECT_TRUE(crashRequest);
    fs::remove_all(data);
}

}  // namespace
