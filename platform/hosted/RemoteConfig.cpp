#include "hosted/RemoteConfig.h"

#include "foundation/DispatchQueue.h"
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

void RemoteConfig::fetch(double withExpirationDuration, FetchCompletion completionHandler) {
    auto finishLater = [this, completionHandler](std::optional<HostedError> error) {
        lastFetchStatus_ =
            error ? RemoteConfigFetchStatus::failure : RemoteConfigFetchStatus::success;
        auto status = lastFetchStatus_;
        DispatchQueue::main().async([completionHandler, status, error] {
            if (completionHandler) completionHandler(status, error);
        });
    };
    const double now = RunLoop::main().now();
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
    const std::string url = request.url;
    // The client is a process-wide instance, so the completion may refer to it.
    HttpClient::shared().send(request, [this, url, completionHandler](HttpResponse response) {
        std::optional<HostedError> error;
        if (response.transportError) {
            error = configError(response.badAddress ? HostedError::Code::badAddress
                                                    : HostedError::Code::unreachable,
                                "The remote configuration could not be read at " + url + ": " +
                                    *response.transportError + ".");
        } else if (!response.succeeded()) {
            error = configError(HostedError::Code::badStatus,
                                "The remote configuration answered with status " +
                                    std::to_string(response.status) + " for " + url + ".");
        } else {
            auto parsed = Any::fromJSON(response.body);
            const Any valuesValue = parsed ? (*parsed)["values"] : Any();
            const AnyMap* values = valuesValue.asMap();
            if (!values) {
                error = configError(HostedError::Code::badReply,
                                    "The remote configuration sent an unexpected reply for " + url +
                                        ": no \"values\" object.");
            } else {
                fetched_ = *values;
                lastSuccessTime_ = RunLoop::main().now();
            }
        }
        lastFetchStatus_ =
            error ? RemoteConfigFetchStatus::failure : RemoteConfigFetchStatus::success;
        if (completionHandler) completionHandler(lastFetchStatus_, error);
    });
}

void RemoteConfig::activate(ActivateCompletion completion) {
    bool changed = false;
    if (fetched_) {
        changed = active_ != *fetched_;
        active_ = std::move(*fetched_);
        fetched_.reset();
    }
    DispatchQueue::main().async([completion, changed] {
        if (completion) completion(changed, std::nullopt);
    });
}
