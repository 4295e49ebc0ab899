// What a host (or the offline folder) may send: the document and configuration replies and the
// services' configuration file are read or refused with a reason, never a crash.

#include <string>

#include "FuzzSupport.h"
#include "hosted/CollectionReference.h"
#include "hosted/HostedConfiguration.h"
#include "hosted/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::freshFolder("hosted");
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string url = "https://host.example/reply";
    // A refusal is a result that tests false, and its reason travels separately through this
    // string.
    std::string why;
    if (!RemoteConfig::valuesOfReply(body, url, why))
        fuzzsupport::check(!why.empty(), "a refused configuration says why");
    // The same bytes are read with an empty bundle path and with a folder. The reason is cleared
    // each time, because one left by an earlier call would let a silent refusal pass the check.
    for (const char* bundle : {"", "/opt/bundle"}) {
        why.clear();
        if (!CollectionReference::snapshotOfReply(body, url, bundle, why))
            fuzzsupport::check(!why.empty(), "a refused document list says why");
    }
    std::string error;
    // An accepted file must give numbers inside both ranges, ends included, whatever the input
    // held. The reason has its own string, so nothing left by the replies above can satisfy the
    // last check.
    if (auto config = HostedConfiguration::fromJSON(body, "/opt/bundle", error)) {
        fuzzsupport::check(config->timeoutSeconds >= HostedConfiguration::kTimeoutRange.first &&
                               config->timeoutSeconds <= HostedConfiguration::kTimeoutRange.second,
                           "the time-out is in its range");
        fuzzsupport::check(
            config->retryDelaySeconds >= HostedConfiguration::kRetryDelayRange.first &&
                config->retryDelaySeconds <= HostedConfiguration::kRetryDelayRange.second,
            "the retry delay is in its range");
    } else {
        fuzzsupport::check(!error.empty(), "a refused configuration file says why");
    }
    return 0;
}
