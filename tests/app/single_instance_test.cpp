// One game per user: a real second start hands its quick action to the running game; the
// channel takes only known requests, replaces a stale socket and leaves a foreign one alone; a
// quick action over a round or an alert is still shown (or said not to be part of the build).

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Console.h"
#include "foundation/NSObject.h"
#include "foundation/RunLoop.h"
#include "foundation/SingleInstanceChannel.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "support/ConsoleText.h"
#include "support/Printers.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIWindow.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Request = SingleInstanceChannel::Request;
using Outcome = SingleInstanceChannel::Outcome;

// What a raw client gets back for the bytes it sends.
std::string ask(const std::string& path, const std::string& bytes) {
    // The descriptor is not checked here; a failed connect closes it and gives "no connection", a
    // text that none of the expected replies equals.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into an address that starts zeroed, so the path stays
    // terminated even when it is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "no connection";
    }
    // The channel may close its end before taking in everything, for instance with an oversized
    // request. Without this flag such a send would raise SIGPIPE and end the whole test program.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Ends the request while leaving the way back open for the reply. The empty case and the one
    // without a line end are only recognisable as complete requests by this end of stream.
    shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[64];
    // The reply may come in pieces, so it is gathered until recv gives 0 (the peer closed) or a
    // negative error.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, n);
    close(fd);
    return reply;
}

// Gives each test a private folder with the socket path in it, and collects what a listening
// channel passes on. Requests arrive through the main run loop, so a test must run that loop, as
// receive() does, before it looks at them.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        Console::clear();
        folder = fs::temp_directory_path() / ("velmoras-runtime-" + std::to_string(getpid()));
        // Process ids are reused, so an earlier run that was killed may have left this folder;
        // removing one that is not there is no error.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // create_directories follows the umask, so the mode is set outright: a folder that the
        // group can read is turned down by defaultPath(), as a later test shows.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        path = (folder / "velmoras.socket").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Claims the test's path with "delete_app" as the one known quick action. The callback writes
    // into this fixture, so the channel has to go before it does, which holds for locals of a test
    // body. A default request arrives at the listener as activate.
    std::pair<Outcome, std::unique_ptr<SingleInstanceChannel>> claim(const Request& request = {}) {
        return SingleInstanceChannel::claim(path, request, {"delete_app"},
                                            [this](const Request& r) { received.push_back(r); });
    }
    // Runs the main queue until a request has come in (or a few seconds have gone).
    bool receive(size_t count = 1) {
        // The count is a total since the start of the test, not the number of new requests: after
        // one has been received, the next is awaited with receive(2). False means the time ran
        // out.
        return RunLoop::main().runUntil([&] { return received.size() >= count; }, 5);
    }

    fs::path folder;
    std::string path;
    std::vector<Request> received;
};

TEST_F(SingleInstanceTest, ASecondClaimHandsItsQuickActionToTheFirst) {
    // The channel is kept in a variable because the path is listened on only while it lives;
    // claim().first alone would drop it at the end of the statement.
    auto [first, channel] = claim();
    ASSERT_EQ(first, Outcome::listening);
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto [second, none] = claim({Request::Kind::shortcut, "delete_app"});
    EXPECT_EQ(second, Outcome::handedOver);
    // A start that handed its request over does not listen, so it gets no channel to keep.
    EXPECT_FALSE(none);
    ASSERT_TRUE(receive());
    EXPECT_EQ(received[0].kind, Request::Kind::shortcut);
    EXPECT_EQ(received[0].shortcutType, "delete_app");

    EXPECT_EQ(claim().first, Outcome::handedOver);
    ASSERT_TRUE(receive(2));
    EXPECT_EQ(received[1].kind, Request::Kind::activate);

    // An unknown quick action is refused, and the start that brought it ends too.
    EXPECT_EQ(claim({Request::Kind::shortcut, "other"}).first, Outcome::refused);
    channel.reset();
    EXPECT_FALSE(fs::exists(path));  // the first start takes its socket with it
}

TEST_F(SingleInstanceTest, OnlyKnownRequestsAreTaken) {
    auto [outcome, channel] = claim();
    ASSERT_EQ(outcome, Outcome::listening);
    // Only the first two may reach the callback. Two valid lines in one send are refused as a
    // whole; if the first of them were taken, the count below would be 3.
    const std::pair<std::string, std::string> cases[] = {
        {"velmoras/1 shortcut delete_app\n", "ok\n"},
        {"velmoras/1 activate\n", "ok\n"},
        {"velmoras/1 shortcut delete_app", "refused\n"},  // no end of line
        {"velmoras/1 shortcut rm -rf\n", "refused\n"},
        {"velmoras/2 activate\n", "refused\n"},
        {"velmoras/1 activate\nvelmoras/1 activate\n", "refused\n"},
        {std::string(1000, 'x') + "\n", "refused\n"},
        {"", "refused\n"},
    };
    for (const auto& [bytes, reply] : cases)
        EXPECT_EQ(ask(path, bytes), reply) << bytes.substr(0, 40);
    ASSERT_TRUE(receive(2));
    // The condition is never true, so the loop simply runs for 0.2 s. That gives a request taken
    // by mistake time to arrive before the total is compared.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(consoleSays("Refused a request on the single-instance channel"));
}

TEST_F(SingleInstanceTest, AStaleSocketIsReplacedAndAForeignPathLeftAlone) {
    {
        // A game that died: its socket is still there, nobody listens.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Closing a bound Unix socket does not remove its file, which is what leaves the path
        // behind here.
        close(fd);
    }
    auto [outcome, channel] = claim();
    EXPECT_EQ(outcome, Outcome::listening);
    // Takes the socket file away, so that the next line can create a regular file at the same
    // path.
    channel.reset();

    std::ofstream(path) << "not a socket";
    EXPECT_EQ(claim().first, Outcome::unavailable);
    EXPECT_TRUE(consoleSays("is not this user's socket"));
    // The outcome alone would not show that the file survived, so its text is read back.
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "not a socket");

    // A link is not followed, even to a socket of ours.
    fs::remove(path);
    auto elsewhere = (folder / "other.socket").string();
    // This second channel must stay alive: with a live listener behind the link, following it
    // would lead to an answer instead of unavailable. No request should reach it, hence no known
    // types and no callback.
    auto [mine, listening] = SingleInstanceChannel::claim(elsewhere, {}, {}, nullptr);
    ASSERT_EQ(mine, Outcome::listening);
    fs::create_symlink(elsewhere, path);
    EXPECT_EQ(claim({Request::Kind::shortcut, "delete_app"}).first, Outcome::unavailable);
}

TEST_F(SingleInstanceTest, OnlyAPrivateRuntimeFolderIsUsed) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards
    // "before" only tells whether the variable was set.
    std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    EXPECT_EQ(SingleInstanceChannel::defaultPath(), std::optional<std::string>(path));
    // Mode 0750: read and enter rights for the group are already enough to have the folder
    // refused.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    EXPECT_EQ(SingleInstanceChannel::defaultPath(), std::nullopt);
    setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(SingleInstanceChannel::defaultPath(), std::nullopt);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceChannel::defaultPath(), std::nullopt);
    EXPECT_TRUE(consoleSays("No private runtime folder"));
    // A variable that was unset before needs nothing, since it was just removed again.
    if (before) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// What the running game shows after a quick action: the feedback screen, over the given one.
void expectFeedbackShown(AppHarness& app, const std::shared_ptr<UIViewController>& over) {
    auto top = app.topScreen();
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(top);
    EXPECT_EQ(top->className(), "HoldUpVC");
    // A screen inside a navigation controller presents through its container.
    std::shared_ptr<UIViewController> presenter = over->navigationController();
    EXPECT_EQ(top->presentingViewController(), presenter ? presenter : over);
}

TEST_F(SingleInstanceTest, ARealSecondStartHandsTheQuickActionToTheRunningGame) {
    AppHarness app;
    launchAtHome(app);
    // Taken before the quick action, since topScreen() will then give the feedback screen and this
    // one is needed as its expected presenter.
    auto home = app.topScreen();
    // The callback uses app, so the channel is declared after it and is therefore destroyed first.
    auto [outcome, channel] =
        SingleInstanceChannel::claim(path, {}, desktopQuickActionTypes(), [&](const Request& r) {
            received.push_back(r);
            app.application()->performShortcut(r.shortcutType);
        });
    ASSERT_EQ(outcome, Outcome::listening);

    // The child sees these variables and nothing of the test's own environment. The shared runtime
    // folder leads it to the channel, its settings and data stay in the temporary folder, and leak
    // reports are off because they would change the exit status checked below.
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + folder.string(),
                                    "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                    "XDG_DATA_HOME=" + (folder / "data").string(),
                                    "SDL_VIDEODRIVER=offscreen",
                                    "SDL_AUDIODRIVER=dummy",
                                    "ASAN_OPTIONS=detect_leaks=0"};
    // The pointers lead into the strings of env, which must stay unchanged until the spawn; the
    // list ends with a null pointer.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = VELMORAS_PROGRAM, flag = "--shortcut", type = "delete_app";
    char* argv[] = {program.data(), flag.data(), type.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = -1;
    bool ended = RunLoop::main().runUntil(
        [&] { return waitpid(pid, &status, WNOHANG) == pid && !received.empty(); }, 60);
    if (!ended) kill(pid, SIGKILL);
    ASSERT_TRUE(ended);
    // The exit status has a meaning only for a process that ended by itself, not for one ended by
    // a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // it ended, leaving the game to the first start
    app.wait(1);
    expectFeedbackShown(app, home);
}

TEST_F(SingleInstanceTest, AQuickActionOverAnAlertOrARoundIsShownOnTheTopMostScreen) {
    AppHarness app;
    launchAtHome(app);
    app.tap(
        "\x01"
        "HELP US");
    app.wait(1);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(app.topScreen());
    ASSERT_TRUE(alert);
    app.application()->performShortcut("delete_app");
    app.wait(1);
    // The presenter must be the alert itself, not the screen below it.
    expectFeedbackShown(app, alert);
    app.shot(testOutputPath("quick-action-over-alert.png"));

    // The round gets a harness of its own, because the first one still has the alert and the
    // feedback screen up.
    AppHarness round;
    launchAtHome(round);
    round.tap("item:0");
    round.wait(1);
    round.tap(
        "\x01"
        "START");
    round.wait(2);
    auto game = round.topScreen();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->className(), "GameVC");
    Console::clear();
    round.application()->performShortcut("delete_app");
    round.wait(1);
    expectFeedbackShown(round, game);
}

}  // namespace
