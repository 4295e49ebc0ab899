#pragma once
// The transfer to a host, on libcurl, kept in the network module (libvelmoras-network.so) so that
// libcurl and its TLS stack are loaded by the first request to a host, on its own thread, rather
// than at start-up. HttpClient checks the address before it gets here and reads file addresses
// itself.

#include <atomic>
#include <cstdint>

#include "foundation/LoadableModule.h"
#include "hosted/HttpClient.h"

struct HttpTransport {
    static constexpr uint32_t version = 1;
    static constexpr const char* entryName = "velmoras_network_module";
    static constexpr const char* fileName = "libvelmoras-network.so";
    // The console line when it cannot be had: "<purpose> could not be loaded (…): <fallback>."
    static constexpr const char* purpose = "The network module";
    static constexpr const char* fallback = "working offline, with the files of this machine only";

    // Blocking, for an http or https address. The transfer is abandoned soon after either flag
    // (when given) turns true.
    HttpResponse (*perform)(const HttpRequest& request, const std::atomic<bool>* clientCancel,
                            const std::atomic<bool>* callerCancel);

    // The module's table, loaded on first use; null when the module cannot be had.
    static const HttpTransport* loaded() { return loadedTable<HttpTransport>(); }
    static LoadableModule& module() { return moduleOf<HttpTransport>(); }
};
