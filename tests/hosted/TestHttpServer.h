/*
 * Plays the remote host for the tests over real sockets. The constructor binds and listens before
 * it starts the acceptor, so url() can be used at once. acceptLoop() gives each accepted socket a
 * thread that runs serve(), which reads the request, records it, calls the handler and sends the
 * answer. stopping_ ends the server's own waits, and mutex_ guards the lists of requests and
 * threads. The destructor joins those threads, so whatever the handler captures must outlive the
 * server.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the hosted-service tests: one thread per
// connection, one request per connection, answered by the test's handler. A handler may
// answer "silent" to hold the connection open without a word until the server stops, like a
// host that never answers. Every request is recorded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
    };
    struct Response {
        int status = 200;
        std::string body;
        bool silent = false;
    };
    using Handler = std::function<Response(const Request&)>;

    // The handler runs on the connection threads without a lock, possibly several at a time, so it
    // has to guard its own state.
    explicit TestHttpServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) throw std::runtime_error("socket");
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname() below reads back which one.
        address.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            ::close(listener_);
            // No destructor runs after a constructor throws, hence the close just above.
            throw std::runtime_error("bind/listen");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~TestHttpServer() {
        stopping_ = true;
        // The acceptor goes first: once it has ended, no further thread can be added to
        // connections_.
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            // The threads are moved out under the lock but joined without it, because serve()
            // takes the same mutex to record a request and would otherwise deadlock with the join.
            std::lock_guard<std::mutex> lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& t : connections) t.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<Request> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    size_t requestCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_.size();
    }

    // A port on 127.0.0.1 that nothing listens on (bound and released again).
    static int refusingPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    // Waits for data or the stop; false when stopping.
    bool waitReadable(int fd) {
        while (!stopping_) {
            pollfd p{fd, POLLIN, 0};
            // The 20 ms limit is how soon a stop is noticed. A hang-up or socket error also counts
            // as readable; the recv() that follows then returns 0 or less and serve() gives up.
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void acceptLoop() {
        while (waitReadable(listener_)) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }

    void serve(int fd) {
        std::string data;
        size_t headerEnd = std::string::npos;
        char buffer[4096];
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!waitReadable(fd)) return;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        Request request;
        std::string head = data.substr(0, headerEnd);
        size_t firstSpace = head.find(' '), secondSpace = head.find(' ', firstSpace + 1);
        request.method = head.substr(0, firstSpace);
        // For "POST /events HTTP/1.1" the spaces are at 4 and 12, so the path is the 12 - 4 - 1 =
        // 7 characters from 5.
        request.path = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        size_t contentLength = 0;
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (auto at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
            // The 17 skips the line break and "content-length:". Lowercasing kept the length, so
            // the offset fits head too; stoul passes over the blank and stops at the line's end.
            contentLength = std::stoul(head.substr(at + 17));
        }
        // A client that sends this header may hold its body back until it is told to go on.
        if (lower.find("\r\nexpect: 100-continue") != std::string::npos) {
            const char* go = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(fd, go, std::strlen(go), MSG_NOSIGNAL);
        }
        // Part of the body may have come with the headers: with a length of 10 and 4 bytes here,
        // the loop waits for 6 more.
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < contentLength) {
            if (!waitReadable(fd)) return;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.body.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the handler runs, so requestCount() already includes a request whose
            // answer is still being held back.
            requests_.push_back(request);
        }
        Response response = handler_(request);
        if (response.silent) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(response.status) +
                          " Test\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" +
                          response.body;
        ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<Request> requests_;
};
