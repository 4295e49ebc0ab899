#pragma once
// What a load asks for: the address, how a cache may answer (kept; nothing is cached) and how long
// the whole load may take.

#include "foundation/URL.h"

enum class URLRequestCachePolicy : int {
    useProtocolCachePolicy = 0,
    reloadIgnoringLocalCacheData = 1,
    returnCacheDataElseLoad = 2,
    returnCacheDataDontLoad = 3,
};

struct URLRequest {
    URLRequest(URL address,
               URLRequestCachePolicy policy = URLRequestCachePolicy::useProtocolCachePolicy,
               double timeout = 60)
        : url(std::move(address)), cachePolicy(policy), timeoutInterval(timeout) {}

    URL url;
    URLRequestCachePolicy cachePolicy;
    double timeoutInterval;  // seconds
};
