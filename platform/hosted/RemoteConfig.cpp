/*
 * Moves remote values through three stages: a request's thread parses the reply, the completion
 * stores the result as fetched, and activate() makes it the active map that reads consult before
 * the defaults. An early answer and a finished request both end in a recorded status and a call of
 * the completion. Only a successful request renews the time against which the expiration is
 * measured.
 */
#include "hosted/RemoteConfig.h"

#include "foundation/DispatchQueue.h"
#include "foundation/JSONReader.h"
#include "foundation/RunLoop.h"
#include "hosted/HostedServices.h"
#include "hosted/HttpClient.h"

namespace {
HostedError configError(HostedError::Code code, std::string description) {
    return HostedError{"RemoteConfig", code, std::move(description)};
}
}  // namespace

RemoteConfig& RemoteConfig::remoteConfig() {
    static RemoteConfig instance;
    return instance;
}

// Assigning a fresh object clears defaults, active and fetched values, success time and status
// together, so a field added later is covered too.
void RemoteConfig::reset() {
    *this = RemoteConfig();
}

void RemoteConfig::setDefaults(AnyMap defaults) {
    defaults_ = std::move(defaults);
}

RemoteConfigValue RemoteConfig::configValue(const std::string& forKey) const {
    if (auto it = active_.find(forKey); it != active_.end()) {
        return {it->second, RemoteConfigValue::Source::remote};
    }
    if (auto it = defaults_.find(forKey); it != defaults_.end()) {
        return {it->second, RemoteConfigValue::Source::defaultValue};
    }
    return {};
}

// Works on its arguments alone and touches no member, which lets the request's thread call it
// while the main thread uses the instance.
std::optional<AnyMap> RemoteConfig::valuesOfReply(const std::string& body, const std::string& url,
                                                  std::string& why) {
    JSONReadError error;
    auto parsed = JSONReader::read(body, url, &error);
    if (!parsed) {
        why = error.description();
        return std::nullopt;
    }
    if (const AnyMap* values = (*parsed)["values"].asMap()) {
        // The parsed value is ours alone, so its map can be moved rather than copied.
        return std::move(*const_cast<AnyMap*>(values));
    }
    why = "no \"values\" object";
    return std::nullopt;
}

void RemoteConfig::fetch(double withExpirationDuration, FetchCompletion completionHandler) {
    // The status is set at once, so lastFetchStatus() already shows it when fetch() returns; only
    // the completion waits for the queue. It gets a copy of the status, which a later fetch cannot
    // alter.
    auto finishLater = [this, completionHandler](std::optional<HostedError> error) {
        lastFetchStatus_ =
            error ? RemoteConfigFetchStatus::failure : RemoteConfigFetchStatus::success;
        auto status = lastFetchStatus_;
        DispatchQueue::main().async([completionHandler, status, error] {
            if (completionHandler) completionHandler(status, error);
        });
    };
    const double now = RunLoop::main().now();
    // With an expiration of 3600 and a success at second 100, a call at second 3000 is answered as
    // a success without a request, since 2900 is below 3600. At second 3700 the request goes out.
    if (withExpirationDuration > 0 && lastSuccessTime_ &&
        now - *lastSuccessTime_ < withExpirationDuration) {
        finishLater(std::nullopt);
        return;
    }
    const HostedConfiguration& config = HostedServices::configuration();
    if (!HostedServices::isConfigured() || config.remoteConfigAddress.empty()) {
        finishLater(configError(HostedError::Code::notConfigured,
                                "The remote configuration is not configured."));
        return;
    }
    HttpRequest request;
    request.url = config.remoteConfigAddress;
    request.connectTimeoutSeconds = config.connectTimeoutSeconds;
    request.timeoutSeconds = config.timeoutSeconds;
    request.maxBodyBytes = maxReplyBytes;
    const std::string url = request.url;
    // Parsed on the request's thread: a large reply must not hold up the run loop.
    struct Decoded {
        std::optional<AnyMap> values;
        std::string why;
    };
    // Shared by the two callbacks below: the first fills it on the request's thread, the second
    // empties it on the main thread.
    auto decoded = std::make_shared<Decoded>();
    auto prepare = [decoded, url](HttpResponse& response) {
        // A failed response leaves both values and reason empty; the completion takes its error
        // from the response instead.
        if (!response.succeeded()) return;
        decoded->values = valuesOfReply(response.body, url, decoded->why);
        response.body.clear();
    };
    // The client is a process-wide instance, so the completion may refer to it.
    HttpClient::shared().send(
        request, prepare, [this, url, decoded, completionHandler](HttpResponse response) {
            auto error =
                HostedError::ofExchange("RemoteConfig", "The remote configuration", url, response);
            // The exchange itself went well, but the text was not JSON or had no "values" object,
            // and the reason comes from the parse.
            if (!error && !decoded->values) {
                error = configError(HostedError::Code::badReply,
                                    "The remote configuration sent an unexpected reply for " + url +
                                        ": " + decoded->why + ".");
            } else if (!error) {
                // Replaces a fetched set that was never activated; the active values and the
                // success time of a failed fetch stay as they were.
                fetched_ = std::move(decoded->values);
                lastSuccessTime_ = RunLoop::main().now();
            }
            lastFetchStatus_ =
                error ? RemoteConfigFetchStatus::failure : RemoteConfigFetchStatus::success;
            if (completionHandler) completionHandler(lastFetchStatus_, error);
        });
}

void RemoteConfig::activate(ActivateCompletion completion) {
    bool changed = false;
    if (fetched_) {
        // Compared before the move empties the fetched map. The comparison is with the active map,
        // not the defaults, so a first activation of values equal to the defaults still reports a
        // change.
        changed = active_ != *fetched_;
        active_ = std::move(*fetched_);
        // A moved-from optional still counts as filled; without the reset a second activate()
        // would put the emptied map in force.
        fetched_.reset();
    }
    DispatchQueue::main().async([completion, changed] {
        if (completion) completion(changed, std::nullopt);
    });
}
