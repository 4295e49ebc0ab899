// The network module: libcurl's side of HttpClient. Loaded by the first request's thread.

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "hosted/HttpTransport.h"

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
    return (flags->client && flags->client->load()) || (flags->caller && flags->caller->load()) ? 1
                                                                                                : 0;
}

long milliseconds(double seconds) {
    // NaN and numbers past the range would make the cast undefined; the clamp keeps it defined.
    if (!(seconds >= HttpClient::minimumTimeoutSeconds))
        seconds = HttpClient::minimumTimeoutSeconds;
    seconds = std::min(seconds, HttpClient::maximumTimeoutSeconds);
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

namespace {

HttpResponse perform(const HttpRequest& request, const std::atomic<bool>* clientCancel,
                     const std::atomic<bool>* callerCancel) {
    HttpResponse out;
    const bool post = request.method == "POST";
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.transportError = "could not start a transfer";
        return out;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(request.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    BodySink sink{&out.body,
                  request.maxBodyBytes ? request.maxBodyBytes : HttpClient::defaultMaxBodyBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    CancelFlags flags{clientCancel, callerCancel};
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
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* velmoras_network_module(
    uint32_t version) {
    if (version != HttpTransport::version) return nullptr;
    // Once, before any transfer; the program never unloads the module, so no clean-up.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    static const HttpTransport table{perform};
    return &table;
}
