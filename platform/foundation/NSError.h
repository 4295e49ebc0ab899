#pragma once
// An error as the platform's loading calls report it: a domain, a code and a sentence a person
// can read. The URL loading codes are the few the web view gives.

#include <string>

struct NSError {
    std::string domain;
    long code = 0;
    std::string localizedDescription;
};

inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";

// Codes of NSURLErrorDomain.
enum NSURLErrorCode : long {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorFileDoesNotExist = -1100,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorCannotParseResponse = -1017,
};
