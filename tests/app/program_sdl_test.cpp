// The shipped program as a child process: how it ends when it is told to stop, and what it
// says on a machine without a display.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Child {
    pid_t pid = -1;
    int err = -1;  // its standard error
};

// The program with its own settings and data folders and the video driver given; standard
// error comes back through a pipe.
Child start(const fs::path& home, const std::string& videoDriver) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        // A runtime folder of its own, so the child never hands itself to a game the person
        // running the tests has open.
        const fs::path runtime = home / "run";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // As in every test process: the libraries under SDL and Pango keep caches for the
        // life of the process, which leak reports at exit would only bury faults under.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(VELMORAS_PROGRAM, VELMORAS_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Waits up to the timeout; the exit status, or -1 when it had not ended (it is then killed).
int waitFor(pid_t pid, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fd);
    return text;
}

// True once the process catches the signal, read from the kernel's own record, so a loaded
// machine that is slow to start the child cannot make the test send the signal too early.
bool waitUntilCatching(pid_t pid, int signal, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            if (mask & (1ULL << (signal - 1))) return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("velmoras-program-" + std::to_string(getpid()));
        fs::remove_all(home_);
        settings_ = home_ / "config" / "velmoras" / "settings.json";
        fs::create_directories(settings_.parent_path());
        // Set up already, so it starts on the home screen.
        std::ofstream(settings_)
            << R"({"values": {"isAllSetup": {"kind": "flag", "value": true}}, "version": 1})";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    fs::path home_, settings_;
};

// Told to stop, at rest on the home screen or while still starting, it ends at once with a
// success status, its settings intact on disk and no crash report.
TEST_F(ProgramTest, SigtermAndSigintEndTheGameCleanlyAndPromptly) {
    const struct {
        int signal;
        std::chrono::milliseconds after;
    } cases[] = {{SIGTERM, 2500ms}, {SIGINT, 2500ms}, {SIGTERM, 0ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " after " +
                     std::to_string(c.after.count()) + " ms");
        Child child = start(home_, "offscreen");
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(waitUntilCatching(child.pid, c.signal, 20s));
        std::this_thread::sleep_for(c.after);
        ASSERT_EQ(waitpid(child.pid, nullptr, WNOHANG), 0) << "it ended by itself";
        kill(child.pid, c.signal);
        // A game that ignored the signal would still run when this gives up; the margin is wide
        // because the sanitizer build tears down slowly on a loaded machine.
        const int status = waitFor(child.pid, 10s);
        std::string err = readAll(child.err);
        EXPECT_EQ(status, 0) << err;

        std::stringstream text;
        text << std::ifstream(settings_).rdbuf();
        // What was there and what the start added, both kept.
        EXPECT_NE(text.str().find("\"isAllSetup\""), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("\"isSoundEnable\""), std::string::npos) << text.str();
        EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
        for (const auto& entry : fs::recursive_directory_iterator(home_)) {
            EXPECT_FALSE(entry.is_regular_file() &&
                         entry.path().filename().string().rfind("crash-", 0) == 0)
                << entry.path();
        }
    }
}

TEST_F(ProgramTest, WithoutADisplayItSaysSoAndFails) {
    Child child = start(home_, "no-such-video-driver");
    ASSERT_GT(child.pid, 0);
    const int status = waitFor(child.pid, 20s);
    std::string err = readAll(child.err);
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("there is no display"), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

}  // namespace
