/*
 * Lets a second start hand its request to the one already running, over a Unix socket. claim()
 * either connects to a live listener, sends one encoded line and waits for the reply, or binds the
 * path itself and returns a channel. The channel's own thread serves clients one at a time: it
 * checks their user id, decodes the line and replies, while the handler and the console messages
 * go through the main dispatch queue. When the channel cannot be set up, claim() prints the reason
 * and returns unavailable, which leaves the caller free to carry on without it.
 */
#include "foundation/SingleInstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/Console.h"
#include "foundation/DispatchQueue.h"

namespace {

constexpr const char* prefix = "velmoras/1 ";
constexpr size_t maxLine = 256;
constexpr int replyTimeoutMs = 2000;

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with the 108-byte sun_path of Linux, 107 characters pass
    // and 108 are refused.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool sameUser(int fd) {
    // The kernel supplies these credentials, not the peer's message; a failed query counts as
    // another user.
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

// One line, up to maxLine bytes, within the time given; none on anything else.
std::optional<std::string> readLine(int fd, int timeoutMs) {
    std::string line;
    char buffer[64];
    while (line.size() <= maxLine) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        line.append(buffer, static_cast<size_t>(n));
        if (auto end = line.find('\n'); end != std::string::npos) {
            if (end + 1 != line.size()) return std::nullopt;  // one line, nothing after it
            line.resize(end);
            return line;
        }
    }
    return std::nullopt;
}

bool sendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would by default end the process.
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

enum class Existing { none, ours, foreign };

Existing inspect(const std::string& path, struct stat* info) {
    // lstat does not follow links, so a symbolic link at the path counts as foreign even when it
    // points to this user's socket. Errors other than a missing file count as foreign too, so
    // claim() does not unlink what it could not examine.
    if (lstat(path.c_str(), info) != 0) return errno == ENOENT ? Existing::none : Existing::foreign;
    return S_ISSOCK(info->st_mode) && info->st_uid == geteuid() ? Existing::ours
                                                                : Existing::foreign;
}

}  // namespace

std::optional<std::string> SingleInstanceChannel::defaultPath() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // The mode test wants no group or other bits: 0700 & 077 is 0 and passes, 0750 & 077 is 050
    // and is refused.
    if (!dir || dir[0] != '/' || lstat(dir, &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        Console::print(
            "No private runtime folder ($XDG_RUNTIME_DIR): a second start of the game will not "
            "be handed to this one");
        return std::nullopt;
    }
    return std::string(dir) + "/velmoras.socket";
}

std::string SingleInstanceChannel::encode(const Request& request) {
    if (request.kind == Request::Kind::activate) return std::string(prefix) + "activate\n";
    return std::string(prefix) + "shortcut " + request.shortcutType + "\n";
}

std::optional<SingleInstanceChannel::Request> SingleInstanceChannel::decode(
    const std::string& line, const std::set<std::string>& allowedShortcuts) {
    // readLine() has removed the newline that encode() adds, so the match is on the whole line.
    if (line == std::string(prefix) + "activate") return Request{Request::Kind::activate, ""};
    const std::string shortcut = std::string(prefix) + "shortcut ";
    if (line.rfind(shortcut, 0) != 0) return std::nullopt;
    std::string type = line.substr(shortcut.size());
    if (!allowedShortcuts.count(type)) return std::nullopt;
    return Request{Request::Kind::shortcut, type};
}

std::pair<SingleInstanceChannel::Outcome, std::unique_ptr<SingleInstanceChannel>>
SingleInstanceChannel::claim(const std::string& path, const Request& request,
                             std::set<std::string> allowedShortcuts, Handler handler) {
    auto unavailable = [](const std::string& why) {
        Console::print("Running without the single-instance channel: " + why);
        return std::make_pair(Outcome::unavailable, std::unique_ptr<SingleInstanceChannel>());
    };
    sockaddr_un address;
    if (!fillAddress(path, address)) return unavailable("the path " + path + " is too long");

    // Binds and listens at the path; none when the path was taken meanwhile.
    auto listenHere =
        [&]() -> std::optional<std::pair<Outcome, std::unique_ptr<SingleInstanceChannel>>> {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return unavailable(std::strerror(errno));
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            int error = errno;
            close(fd);
            if (error == EADDRINUSE) return std::nullopt;
            return unavailable(path + ": " + std::strerror(error));
        }
        chmod(path.c_str(), 0600);
        if (::listen(fd, 4) != 0) {
            int error = errno;
            close(fd);
            unlink(path.c_str());
            return unavailable(std::strerror(error));
        }
        // The set and the handler are moved only on success, so they are still whole for a second
        // attempt.
        return std::make_pair(Outcome::listening,
                              std::unique_ptr<SingleInstanceChannel>(new SingleInstanceChannel(
                                  fd, path, std::move(allowedShortcuts), std::move(handler))));
    };

    // Two tries: a start that loses the race to bind finds the winner on the second.
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat info {};
        Existing existing = inspect(path, &info);
        if (existing == Existing::foreign)
            return unavailable(path + " is not this user's socket; it is left alone");
        if (existing == Existing::ours) {
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) return unavailable(std::strerror(errno));
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                if (!sameUser(fd)) {
                    close(fd);
                    return unavailable("the game listening at " + path +
                                       " belongs to another user");
                }
                bool sent = sendAll(fd, encode(request));
                auto reply = sent ? readLine(fd, replyTimeoutMs) : std::nullopt;
                close(fd);
                // A missing reply equals neither word and ends in unavailable, not in a takeover
                // of the path, since something is listening there.
                if (reply == "ok") return {Outcome::handedOver, nullptr};
                if (reply == "refused") {
                    Console::print("The running game refused the request");
                    return {Outcome::refused, nullptr};
                }
                return unavailable("the running game did not take the request (" +
                                   reply.value_or("no answer") + ")");
            }
            int error = errno;
            close(fd);
            if (error != ECONNREFUSED) return unavailable(path + ": " + std::strerror(error));
            // Nobody listens: a game that ended without cleaning up. Take its place, after
            // making sure the path still is that socket.
            struct stat again {};
            // Another start may have replaced the file since the first inspect(); a different
            // inode, or no file, leads to the next attempt instead of unlinking a live listener's
            // socket.
            if (inspect(path, &again) != Existing::ours || again.st_ino != info.st_ino) continue;
            unlink(path.c_str());
        }
        if (auto result = listenHere()) return std::move(*result);
    }
    return unavailable("another start keeps taking " + path);
}

SingleInstanceChannel::SingleInstanceChannel(int fd, std::string path,
                                             std::set<std::string> allowed, Handler handler)
    : fd_(fd), path_(std::move(path)), allowed_(std::move(allowed)), handler_(std::move(handler)) {
    // Started in the body, once the members are initialised, because listen() reads fd_ and
    // stopping_ straight away.
    thread_ = std::thread([this] { listen(); });
}

SingleInstanceChannel::~SingleInstanceChannel() {
    // The order matters: the flag is up before the accept wakes, and fd_ is closed only after the
    // join, so its number cannot be reused while the thread still calls accept on it.
    stopping_ = true;
    shutdown(fd_, SHUT_RDWR);  // wakes the accept below
    if (thread_.joinable()) thread_.join();
    close(fd_);
    struct stat info {};
    if (inspect(path_, &info) == Existing::ours) unlink(path_.c_str());
}

void SingleInstanceChannel::listen() {
    while (!stopping_) {
        int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            // An interrupted call or a client that gave up early is no reason to stop; other
            // errors, including the one shutdown() causes, end the thread.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        serve(client);
        close(client);
    }
}

void SingleInstanceChannel::serve(int client) {
    if (!sameUser(client)) {
        DispatchQueue::main().async([] {
            Console::print("Refused another user's request on the single-instance channel");
        });
        return;
    }
    auto line = readLine(client, replyTimeoutMs);
    auto request = line ? decode(*line, allowed_) : std::nullopt;
    // The reply goes out before the handler runs, so "ok" means the request was accepted, not
    // carried out, and the waiting start is not held up by the main queue.
    sendAll(client, request ? "ok\n" : "refused\n");
    if (!request) {
        DispatchQueue::main().async(
            [] { Console::print("Refused a request on the single-instance channel"); });
        return;
    }
    // Copied so that the block holds no pointer to this channel, which may be destroyed before the
    // main queue reaches it.
    auto handler = handler_;
    DispatchQueue::main().async([handler, request = *request] {
        if (handler) handler(request);
    });
}
