#pragma once
// The remote configuration client. Reads give the activated fetched value of a key, else its
// default, else a static value (false, nothing): a fetch alone changes no read until
// activate(). Nothing is kept from one launch to the next, so every launch starts on the
// defaults until its own fetch has been activated. Main thread only; the completions run on
// the main queue, never inside the call that started them.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "foundation/Any.h"
#include "hosted/HostedError.h"
#include "hosted/RemoteConfigValue.h"

enum class RemoteConfigFetchStatus { noFetchYet, success, failure };

class RemoteConfig {
public:
    using FetchCompletion =
        std::function<void(RemoteConfigFetchStatus status, std::optional<HostedError> error)>;
    using ActivateCompletion = std::function<void(bool changed, std::optional<HostedError> error)>;

    // The default instance.
    static RemoteConfig& remoteConfig();

    // Replaces the defaults as a whole.
    void setDefaults(AnyMap defaults);
    // Fetches the values from the configured address, unless a fetch succeeded less than
    // withExpirationDuration seconds ago (0: always fetch).
    void fetch(double withExpirationDuration, FetchCompletion completionHandler);
    // Puts the last fetched values in force; changed tells whether any read changes.
    void activate(ActivateCompletion completion);
    RemoteConfigValue configValue(const std::string& forKey) const;
    RemoteConfigFetchStatus lastFetchStatus() const { return lastFetchStatus_; }

    // The values of a reply's text, or none with the reason (on the request's thread).
    static std::optional<AnyMap> valuesOfReply(const std::string& body, const std::string& url,
                                               std::string& why);
    // A larger reply is abandoned as it arrives and the fetch fails.
    static constexpr std::size_t maxReplyBytes = 2 * 1024 * 1024;

private:
    friend class HostedServices;
    RemoteConfig() = default;
    void reset();

    AnyMap defaults_;
    AnyMap active_;
    std::optional<AnyMap> fetched_;          // waiting for activation
    std::optional<double> lastSuccessTime_;  // run-loop clock
    RemoteConfigFetchStatus lastFetchStatus_ = RemoteConfigFetchStatus::noFetchYet;
};
