/*
 * Keeps the network module in a static made on first use and hands out its table as the
 * transport's type; null stays null.
 */
#include "hosted/HttpTransport.h"

#include "foundation/LoadableModule.h"

LoadableModule& HttpTransport::module() {
    static LoadableModule module("libvelmoras-network.so", entryName, version, "The network module",
                                 "working offline, with the files of this machine only");
    return module;
}

const HttpTransport* HttpTransport::loaded() {
    return static_cast<const HttpTransport*>(module().table());
}
