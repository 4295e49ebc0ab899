#pragma once
// One running game per user: the first start listens on a Unix socket in the user's runtime
// folder ($XDG_RUNTIME_DIR/velmoras.socket); a later start hands its request to it and ends.
//
// Only requests of the known form are taken: one line "velmoras/1 shortcut TYPE" (a quick
// action of an allowed type) or "velmoras/1 activate", from a peer of the same user (the
// kernel's peer credentials, checked on both ends). Anything else is answered "refused" and
// dropped. A socket left behind by a game that died (nobody answers) is replaced; a path that
// is not our own socket (another user's, a file, a link), or a runtime folder that is not
// private to this user, is left alone: the game then runs without the channel and says so.
//
// The listener waits on a thread of its own; requests reach the handler on the main queue.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

class SingleInstanceChannel {
public:
    struct Request {
        enum class Kind { activate, shortcut } kind = Kind::activate;
        std::string shortcutType;
    };
    using Handler = std::function<void(const Request&)>;

    // The socket's path from the environment; none without a usable $XDG_RUNTIME_DIR.
    static std::optional<std::string> defaultPath();

    enum class Outcome {
        listening,    // this is the first start; the channel is open
        handedOver,   // a running game took the request; this start should end
        refused,      // a running game would not take it; this start should end too
        unavailable,  // no channel (the reason went to the console); run on alone
    };
    // Hands `request` to a running game at `path`, or else starts listening there.
    // `allowedShortcuts` are the quick-action types the listener takes.
    static std::pair<Outcome, std::unique_ptr<SingleInstanceChannel>> claim(
        const std::string& path, const Request& request, std::set<std::string> allowedShortcuts,
        Handler handler);

    ~SingleInstanceChannel();
    SingleInstanceChannel(const SingleInstanceChannel&) = delete;
    SingleInstanceChannel& operator=(const SingleInstanceChannel&) = delete;

    // The line a request travels as, and the reading of one; none for anything not known.
    static std::string encode(const Request& request);
    static std::optional<Request> decode(const std::string& line,
                                         const std::set<std::string>& allowedShortcuts);

private:
    SingleInstanceChannel(int fd, std::string path, std::set<std::string> allowed, Handler handler);
    void listen();
    void serve(int client);

    int fd_;
    std::string path_;
    std::set<std::string> allowed_;
    Handler handler_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
