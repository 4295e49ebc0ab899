#pragma once
// The error a hosted-service client hands to its caller: which client failed, a machine code
// and a sentence a developer can read in the console.

#include <string>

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
};
