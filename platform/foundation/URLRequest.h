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
    URLRequest(URL url,
               URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy,
               double timeoutInterval = 60)
        : url(std::move(url)), cachePolicy(cachePolicy), timeoutInterval(timeoutInterval) {}

    URL url;
    URLRequestCachePolicy cachePolicy;
    double timeoutInterval;  // seconds
};
