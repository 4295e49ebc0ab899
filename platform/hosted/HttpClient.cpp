/*
 * Turns a request into a response, either on the caller's thread or on a worker thread that posts
 * the result to the main queue. The scheme of the address picks the path: a file is read into
 * memory here, while http and https go through the function pointer of the loaded transport. A
 * failed exchange is reported in transportError, so callers test the response before they use its
 * body. Each worker sets a done flag as its last step, by which a later send finds, joins and
 * drops it; shutdown raises a shared cancel flag, joins the remaining threads and lowers the flag
 * again.
 */
#include "hosted/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"
#include "hosted/HostedConfiguration.h"
#include "hosted/HttpTransport.h"

namespace {

// A file address is read here, under the same cap as a reply: the offline bundle folder and the
// offline copies need no network module, so an offline start never loads libcurl, and they
// read the same with the module missing.
HttpResponse readFile(const HttpRequest& request) {
    HttpResponse out;
    auto path = HostedConfiguration::pathOfFileURL(request.url);
    if (!path) {
        out.badAddress = true;
        out.transportError = "the file address \"" + request.url + "\" is malformed";
        return out;
    }
    const size_t cap =
        request.maxBodyBytes ? request.maxBodyBytes : HttpClient::defaultMaxBodyBytes;
    std::error_code ec;
    std::ifstream in;
    // Opening a directory as a stream can succeed on Linux and fail only at the first read, so
    // anything but a regular file is turned away first. A missing file leaves the stream closed as
    // well and ends in the same error.
    if (std::filesystem::is_regular_file(*path, ec)) in.open(*path, std::ios::binary);
    if (!in.is_open()) {
        out.transportError = "cannot read the file " + *path;
        return out;
    }
    char buffer[64 * 1024];
    // The last, short read sets the fail bit yet still delivers bytes, so gcount is asked too. A
    // file of 100000 bytes arrives as 65536, then 34464 with the stream already failed, then 0,
    // which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const auto n = static_cast<size_t>(in.gcount());
        // The body never grows past cap, so this subtraction cannot wrap around. A file of exactly
        // cap bytes is kept; one byte more discards what was read so far.
        if (n > cap - out.body.size()) {
            out.body.clear();
            out.bodyTooLarge = true;
            out.transportError = "the reply is larger than the limit of " + std::to_string(cap) +
                                 " bytes; the transfer was stopped";
            return out;
        }
        out.body.append(buffer, n);
    }
    if (in.bad()) {
        out.body.clear();
        out.transportError = "cannot read the file " + *path;
        return out;
    }
    out.status = 200;
    return out;
}

}  // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    // The run loop and the main queue must outlive the workers that post to them, so they are
    // made first and therefore destroyed after this client.
    RunLoop::main();
    DispatchQueue::main();
}

HttpClient::~HttpClient() {
    shutdown();
}

std::string HttpClient::schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

bool HttpClient::isAcceptedScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "file";
}

std::string HttpClient::percentEncode(const std::string& text, bool keepSlashes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' ||
            (keepSlashes && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits pick the first digit and the low four the second: a space, 0x20,
            // becomes %20. The loop variable is unsigned because a negative char would index
            // outside the table.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

HttpResponse HttpClient::perform(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse out;
    const std::string scheme = schemeOf(request.url);
    if (!isAcceptedScheme(scheme)) {
        out.badAddress = true;
        out.transportError = "unsupported address \"" + request.url +
                             "\" (http, https and file addresses are accepted)";
        return out;
    }
    const bool post = request.method == "POST";
    if (post && scheme == "file") {
        out.badAddress = true;
        out.transportError = "cannot send to the file address \"" + request.url + "\"";
        return out;
    }
    // A file read does not look at the cancel flags; only the transport is given them, this
    // client's and the caller's.
    if (scheme == "file") return readFile(request);
    if (const HttpTransport* transport = HttpTransport::loaded())
        return transport->perform(request, &cancelled_, cancel);
    out.transportError = "no network: the network module is not available";
    return out;
}

void HttpClient::reapFinished() {
    std::list<Worker> finished;
    {
        std::lock_guard<std::mutex> lock(workersMutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done->load()) {
                // The iterator steps on before its node is moved, so the walk stays valid. The
                // joins wait until the lock is released.
                finished.splice(finished.end(), workers_, it++);
            } else {
                ++it;
            }
        }
    }
    for (auto& w : finished) w.thread.join();
}

void HttpClient::send(HttpRequest request, std::function<void(HttpResponse)> completion) {
    send(std::move(request), nullptr, std::move(completion));
}

void HttpClient::send(HttpRequest request, std::function<void(HttpResponse&)> prepare,
                      std::function<void(HttpResponse)> completion) {
    reapFinished();
    // Shared, so that the completion survives a thread that fails to start and is still called.
    auto handler = std::make_shared<std::function<void(HttpResponse)>>(std::move(completion));
    auto deliver = [handler](HttpResponse response) {
        DispatchQueue::main().async([handler, response = std::move(response)]() mutable {
            if (*handler) (*handler)(std::move(response));
        });
    };
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Held until the thread is in the list, so a concurrent shutdown cannot swap the list between
    // the start of a thread and its entry.
    std::lock_guard<std::mutex> lock(workersMutex_);
    try {
        std::thread thread(
            [this, request = std::move(request), prepare = std::move(prepare), deliver, done] {
                HttpResponse response = perform(request);
                if (prepare) {
                    try {
                        // Failed responses come through here too, so prepare must not assume a
                        // body or a good status.
                        prepare(response);
                    } catch (const std::exception& e) {  // out of memory on a huge reply, say
                        response.transportError =
                            std::string("the reply could not be processed: ") + e.what();
                        response.body.clear();
                    }
                }
                deliver(std::move(response));
                done->store(true);
            });
        workers_.push_back({std::move(thread), done});
    } catch (const std::system_error& e) {
        HttpResponse failed;
        failed.transportError = std::string("could not start a request thread: ") + e.what();
        deliver(std::move(failed));
    }
}

void HttpClient::shutdown() {
    cancelled_.store(true);
    std::list<Worker> all;
    {
        std::lock_guard<std::mutex> lock(workersMutex_);
        all.swap(workers_);
    }
    for (auto& w : all) w.thread.join();
    cancelled_.store(false);
}
