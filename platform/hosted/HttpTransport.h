#pragma once
// The transfer to a host, on libcurl, kept in the network module (libvelmoras-network.so) so that
// libcurl and its TLS stack are loaded by the first request to a host, on its own thread, rather
// than at start-up. HttpClient checks the address before it gets here and reads file addresses
// itself.

#include <atomic>
#include <cstdint>

#include "hosted/HttpClient.h"

class LoadableModule;

struct HttpTransport {
    static constexpr uint32_t version = 1;
    static constexpr const char* entryName = "velmoras_network_module";

    // Blocking, for an http or https address. The transfer is abandoned soon after either flag
    // (when given) turns true.
    HttpResponse (*perform)(const HttpRequest& request, const std::atomic<bool>* clientCancel,
                            const std::atomic<bool>* callerCancel);

    // The module's table, loaded on first use; null when the module cannot be had.
    static const HttpTransport* loaded();
    static LoadableModule& module();
};
