#pragma once
// The error a hosted-service client hands to its caller: which client failed, a machine code
// and a sentence a developer can read in the console.

#include <optional>
#include <string>

#include "hosted/HttpClient.h"

struct HostedError {
    enum class Code {
        notConfigured,  // no configuration, or no address for this client
        badAddress,     // an address of a scheme we do not accept, or one that does not parse
        unreachable,    // connection refused, name not found, time-out, unreadable file
        badStatus,      // the host answered with a status outside 2xx
        badReply,       // the reply is not the JSON shape the client expects
        cancelled,      // the program is shutting down
    };

    std::string domain;  // "Firestore", "RemoteConfig", ...
    Code code = Code::unreachable;
    std::string description;

    const std::string& localizedDescription() const { return description; }

    // The error of an exchange that did not end in a 2xx reply, or none when it did. `what`
    // names the service in a sentence ("The remote configuration").
    static std::optional<HostedError> ofExchange(const std::string& domain, const std::string& what,
                                                 const std::string& url,
                                                 const HttpResponse& response) {
        if (response.transportError) {
            Code code = response.badAddress     ? Code::badAddress
                        : response.bodyTooLarge ? Code::badReply
                                                : Code::unreachable;
            return HostedError{
                domain, code,
                what + " could not be read at " + url + ": " + *response.transportError + "."};
        }
        if (!response.succeeded()) {
            return HostedError{domain, Code::badStatus,
                               what + " answered with status " + std::to_string(response.status) +
                                   " for " + url + "."};
        }
        return std::nullopt;
    }
};
