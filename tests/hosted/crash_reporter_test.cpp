// The crash reporter: a child process that dies of each fatal cause leaves one report with the
// cause and the version; reports of earlier runs go to the collector at the next start and
// stay until it acknowledges them.
//
// The crashing tests fork; this file keeps its own executable so that no other test's threads
// are about when it does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/FileSystem.h"
#include "hosted/CrashReporter.h"
#include "hosted/HostedTestSupport.h"
#include "hosted/TestHttpServer.h"

namespace {

CrashReporter::Options reporterOptions(const std::string& folder,
                                       const std::string& collector = {}) {
    CrashReporter::Options o;
    o.folder = folder;
    o.appVersion = "9.8.7";
    o.collectorAddress = collector;
    o.projectId = "velmoras-test";
    o.connectTimeoutSeconds = 2;
    o.timeoutSeconds = 5;
    return o;
}

// Runs crash() in a child with the reporter started; the child's stderr goes to errors (a
// sanitizer's handler, next in line after ours, writes its own account there too).
void crashInChild(const std::string& folder, const std::function<void()>& crash,
                  const std::string& errors = "/dev/null") {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDERR_FILENO);
        CrashReporter::shared().start(reporterOptions(folder));
        // On a thread of its own, out of reach of the test framework's exception catching,
        // so an exception really goes uncaught.
        std::thread(crash).join();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child survived";
}

[[noreturn]] void throwUncaught() {
    throw std::runtime_error("the deck ran out of cards");
}

}  // namespace

class CrashReporterTest : public HostedTest {};

TEST_F(CrashReporterTest, EachFatalCauseLeavesOneReportWithCauseStackAndVersion) {
    struct Case {
        const char* what;
        std::function<void()> crash;
        const char* reason;
    };
    const Case cases[] = {
        {"abort", [] { std::abort(); }, "reason: signal 6 (SIGABRT)"},
        {"segmentation fault", [] { ::raise(SIGSEGV); }, "reason: signal 11 (SIGSEGV)"},
        {"bus error", [] { ::raise(SIGBUS); }, "(SIGBUS)"},
        {"arithmetic fault", [] { ::raise(SIGFPE); }, "(SIGFPE)"},
        {"illegal instruction", [] { ::raise(SIGILL); }, "(SIGILL)"},
        {"uncaught exception", [] { throwUncaught(); },
         "reason: uncaught exception: the deck ran out of cards"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = freshFolder(c.what);
        const auto errors = folder + ".stderr";
        crashInChild(folder, c.crash, errors);
        if (std::string(c.what) == "uncaught exception") {
            // Whoever started the program sees why it stopped, not only the collector.
            std::string said;
            FileSystem::readFile(errors, said);
            EXPECT_NE(said.find("velmoras: uncaught exception: the deck ran out of cards"),
                      std::string::npos)
                << said;
        }
        auto reports = [&] {
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                found.push_back(entry.path().filename().string());
            }
            return found;
        }();
        ASSERT_EQ(reports.size(), 1u) << "one report, and no half-written one";
        EXPECT_EQ(reports[0].rfind("crash-", 0), 0u);
        EXPECT_EQ(std::filesystem::path(reports[0]).extension(), ".txt");
        std::string text;
        ASSERT_TRUE(FileSystem::readFile(folder + "/" + reports[0], text));
        EXPECT_EQ(text.rfind("Velmoras crash report\nversion: 9.8.7\ntime: 20", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        auto stack = text.find("\nstack:\n");
        ASSERT_NE(stack, std::string::npos) << text;
        EXPECT_GT(text.size(), stack + 10) << "the stack has frames";
    }
}

TEST_F(CrashReporterTest, EarlierReportsAreSentAtStartAndRemovedOnlyWhenAcknowledged) {
    const auto folder = freshFolder("reports");
    for (const char* name : {"crash-100-1.txt", "crash-200-2.txt"}) {
        ASSERT_TRUE(
            FileSystem::writeFileAtomically(folder + "/" + name, std::string("report ") + name));
    }
    ASSERT_TRUE(FileSystem::writeFileAtomically(folder + "/crash-300-3.tmp", "half written"));

    // A collector that refuses: the first report is tried, nothing is removed.
    TestHttpServer refusing([](const TestHttpServer::Request&) {
        return TestHttpServer::Response{503, "{}"};
    });
    CrashReporter::shared().start(reporterOptions(folder, refusing.url()));
    ASSERT_TRUE(waitFor([&] { return refusing.requestCount() == 1; }));
    CrashReporter::shared().stop();
    EXPECT_EQ(CrashReporter::shared().pendingReports().size(), 2u);
    EXPECT_EQ(refusing.requestCount(), 1u) << "the first failure ends the attempt";

    TestHttpServer collector([](const TestHttpServer::Request&) {
        return TestHttpServer::Response{200, "{}"};
    });
    CrashReporter::shared().start(reporterOptions(folder, collector.url()));
    ASSERT_TRUE(waitFor([&] { return CrashReporter::shared().pendingReports().empty(); }));
    CrashReporter::shared().stop();
    auto requests = collector.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/crashes");
    auto body = Any::fromJSON(requests[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["id"], Any("crash-100-1"));
    EXPECT_EQ((*body)["report"], Any("report crash-100-1.txt"));
    EXPECT_EQ((*body)["appVersion"], Any("9.8.7"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/crash-300-3.tmp")) << "only finished reports go";
}
