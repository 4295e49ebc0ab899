#include "hosted/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"

namespace {

struct BodySink {
    std::string* body;
    size_t cap;
    bool overflowed = false;
};

// Returning less than was handed in makes libcurl stop the transfer there and then.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    size_t n = size * count;
    if (n > sink->cap - std::min(sink->cap, sink->body->size())) {
        sink->overflowed = true;
        return 0;
    }
    // Growing by doubling could reserve up to twice the cap. Past half the cap the body goes
    // straight to the cap (the string's own growth rule only rounds up requests below twice
    // its capacity), so the cap is the most ever reserved.
    std::string& body = *sink->body;
    if (body.size() + n > body.capacity()) {
        size_t next = std::max(body.size() + n, body.capacity() * 2);
        body.reserve(next > sink->cap / 2 ? sink->cap : next);
    }
    body.append(data, n);
    return n;
}

struct CancelFlags {
    const std::atomic<bool>* client;
    const std::atomic<bool>* caller;
};

// libcurl asks this about once a second, and more often while data moves: the only way to end
// a transfer that waits on a silent host when the program wants to quit.
int checkCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* flags = static_cast<CancelFlags*>(user);
    return flags->client->load() || (flags->caller && flags->caller->load()) ? 1 : 0;
}

long milliseconds(double seconds) {
    // NaN and numbers past the range would make the cast undefined; the clamp keeps it defined.
    if (!(seconds >= HttpClient::minimumTimeoutSeconds))
        seconds = HttpClient::minimumTimeoutSeconds;
    seconds = std::min(seconds, HttpClient::maximumTimeoutSeconds);
    return std::max(1L, static_cast<long>(seconds * 1000.0));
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
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient() {
    shutdown();
    curl_global_cleanup();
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
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.transportError = "could not start a transfer";
        return out;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(request.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    BodySink sink{&out.body, request.maxBodyBytes ? request.maxBodyBytes : defaultMaxBodyBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    CancelFlags flags{&cancelled_, cancel};
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &flags);
    if (post) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        // No "100 Continue" round trip: our bodies are small and the hosts are ours.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
        std::string detail = errorText[0] ? errorText : curl_easy_strerror(rc);
        if (rc == CURLE_ABORTED_BY_CALLBACK) detail = "the request was cancelled";
        if (sink.overflowed) {
            detail = "the reply is larger than the limit of " + std::to_string(sink.cap) +
                     " bytes; the transfer was stopped";
            out.bodyTooLarge = true;
        }
        out.transportError = detail;
        out.badAddress = rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL;
        out.body.clear();
    } else if (scheme == "file") {
        out.status = 200;  // libcurl reports no status for files; it was read
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

void HttpClient::reapFinished() {
    std::list<Worker> finished;
    {
        std::lock_guard<std::mutex> lock(workersMutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done->load()) {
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
    std::lock_guard<std::mutex> lock(workersMutex_);
    try {
        std::thread thread(
            [this, request = std::move(request), prepare = std::move(prepare), deliver, done] {
                HttpResponse response = perform(request);
                if (prepare) {
                    try {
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
