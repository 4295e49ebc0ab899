#pragma once
// A host that misbehaves on purpose, for the hosted-client tests (cpp-httplib on 127.0.0.1).
// The first path segment picks the fault; the rest of the path is ignored, so the document
// database's collection paths land on the same fault:
//   /500       status 500            /garbage   200 with bytes that are no JSON
//   /reset     a few bytes, then the connection is reset (on a resetting server)
//   /short     a Content-Length the body never reaches, then the connection closes
//   /drip      a valid reply, one byte every 20 ms
//   /silent    the request is read and never answered
//   /huge      an endless body in 64 KB chunks
//   /deep      a valid-looking reply nested 30,000 deep
//   /redirect  a redirect to a file:// address (another scheme)
// bytesSent() counts the body bytes handed to the network, to show how soon a client hung up.

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class FaultServer {
public:
    // resetting: every connection ends in a reset rather than a close (the accepted sockets
    // inherit the listener's zero linger), for /reset; the other faults want a server without.
    explicit FaultServer(bool resetting = false) {
        server_.set_socket_options([resetting](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            if (resetting) {
                linger off{1, 0};
                ::setsockopt(sock, SOL_SOCKET, SO_LINGER, &off, sizeof off);
            }
        });
        server_.Get(R"(/([a-z0-9]+)(/.*)?)",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        answer(request.matches[1], response);
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& fault) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + fault;
    }
    size_t bytesSent() const { return bytesSent_; }

    static std::string validReply() { return R"({"values": {"k": 1}, "documents": []})"; }

private:
    void answer(const std::string& fault, httplib::Response& response) {
        if (fault == "500") {
            response.status = 500;
            response.set_content("{}", "application/json");
        } else if (fault == "garbage") {
            response.set_content(std::string("\x00\x01<html>\xff{{", 10), "application/json");
        } else if (fault == "reset" || fault == "short") {
            response.set_content_provider(1000, "application/json",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0)
                                                  return false;  // closes the connection mid-body
                                              bytesSent_ += 100;
                                              return sink.write(R"({"values": {)", 12) &&
                                                     sink.write(std::string(88, ' ').data(), 88);
                                          });
        } else if (fault == "drip") {
            response.set_chunked_content_provider(
                "application/json", [this](size_t offset, httplib::DataSink& sink) {
                    const std::string body = validReply();
                    if (offset >= body.size() || stopping_) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    ++bytesSent_;
                    return sink.write(body.data() + offset, 1);
                });
        } else if (fault == "silent") {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (fault == "huge") {
            response.set_chunked_content_provider(
                "application/json", [this](size_t, httplib::DataSink& sink) {
                    static const std::string chunk(64 * 1024, ' ');
                    if (stopping_) return false;
                    bytesSent_ += chunk.size();
                    return sink.write(chunk.data(), chunk.size());
                });
        } else if (fault == "deep") {
            response.set_content(
                R"({"values": )" + std::string(30000, '[') + std::string(30000, ']') + "}",
                "application/json");
        } else if (fault == "redirect") {
            response.set_redirect("file:///etc/passwd");
        } else {
            response.set_content(validReply(), "application/json");
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> bytesSent_{0};
};
