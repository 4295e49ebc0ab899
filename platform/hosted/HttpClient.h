#pragma once
// The one road from the hosted-service clients to the outside, for http(s):// hosts and file://
// folders alike, so the offline bundle folder goes through the same requests, caps and
// completions as a real host. Hosts are reached through libcurl in the network module
// (HttpTransport), loaded by the first request to a host; files are read here. Without the
// module a host answers with a transport error, as with no network. Requests run on threads of
// their own; send() hands the response back on the main queue, exactly once, whatever happened.
//
// Accepted schemes: http, https and file. Redirects are followed (at most 5) to http(s) only, so a
// host can never send us into the local file system.
//
// A reply body is capped (maxBodyBytes, else defaultMaxBodyBytes): the transfer stops as soon as
// it passes the cap and ends in a transport error with bodyTooLarge set, so a host that streams
// without end costs no more memory than the cap.

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;  // POST only, sent as application/json
    double connectTimeoutSeconds = 5;
    double timeoutSeconds = 10;
    // The most reply bytes kept; 0: the client's default (defaultMaxBodyBytes).
    std::size_t maxBodyBytes = 0;
};

struct HttpResponse {
    // Transport outcome: empty when the exchange completed (whatever the status).
    std::optional<std::string> transportError;
    bool badAddress = false;  // the address was refused before any transfer
    long status = 0;          // http status; 200 for a file that was read
    std::string body;
    bool bodyTooLarge = false;  // the reply passed the request's cap and was abandoned

    bool succeeded() const { return !transportError && status >= 200 && status < 300; }
};

class HttpClient {
public:
    // Room for any document list or configuration our hosts send, with a wide margin.
    static constexpr std::size_t defaultMaxBodyBytes = 4 * 1024 * 1024;
    // Time-outs outside this range are brought into it (libcurl counts in whole milliseconds).
    static constexpr double minimumTimeoutSeconds = 0.001;
    static constexpr double maximumTimeoutSeconds = 3600;

    static HttpClient& shared();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Blocking; for background threads. Never throws. The transfer is abandoned soon after
    // *cancel (when given) or shutdown() turns true.
    HttpResponse perform(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);
    // Runs the request on a thread of its own; the completion runs on the main queue.
    void send(HttpRequest request, std::function<void(HttpResponse)> completion);
    // The same, with prepare run on the request's thread once the transfer has ended and before
    // the completion is queued: where a reply is parsed and converted, so the main thread only
    // receives finished values (prepare may empty the body once it has what it needs).
    void send(HttpRequest request, std::function<void(HttpResponse&)> prepare,
              std::function<void(HttpResponse)> completion);
    // Aborts the transfers in flight and waits for their threads; their completions are still
    // queued (with a transport error). Sending works again afterwards.
    void shutdown();

    // "http", "https", "file" from the start of an address (lower case), or empty.
    static std::string schemeOf(const std::string& url);
    static bool isAcceptedScheme(const std::string& scheme);
    // Every byte but letters, digits and -._~ (and / when kept) as %XX.
    static std::string percentEncode(const std::string& text, bool keepSlashes);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapFinished();

    std::atomic<bool> cancelled_{false};
    std::mutex workersMutex_;
    std::list<Worker> workers_;  // one per request in flight, joined when finished
};
