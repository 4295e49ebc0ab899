#pragma once
// The one configuration call for the four hosted-service clients: the document database
// (Firestore), the remote configuration (RemoteConfig), the analytics reporter (Analytics)
// and the crash reporter (CrashReporter). See HostedConfiguration.h for the resource and the
// shapes the clients expect of a host.
//
// The bundle's configuration points at the offline folder hosted/offline/ in the bundle, so
// the game works on a fresh machine with no network: a branding document and remote values
// of our own, events and crash reports kept in the data folder.
//
// Main thread only.

#include <map>
#include <string>

#include "foundation/Any.h"
#include "hosted/HostedConfiguration.h"

class HostedServices {
public:
    // Reads "HostedServices.json" from the main bundle and sets up all four clients. False,
    // with the reason on standard error, when the resource is missing or damaged: the clients
    // then answer with a notConfigured error, and events and crashes are still kept locally.
    static bool configure();
    static bool configure(HostedConfiguration configuration);
    static bool isConfigured();
    // The configuration in force, with the app version and the data folder filled in.
    static const HostedConfiguration& configuration();

    // Offline content in place of the bundle's, for the driver and tests. They apply to
    // file:// addresses only, take effect at the next configure() (or at once when already
    // configured), and are written as an offline folder of their own in the data folder, so
    // the clients read them as they read the bundle's.
    //   setOfflineRemoteValue: the value served for key (the bundle's other values stay).
    //   setOfflineDocuments: the documents served for the collection, each the map of its
    //   fields; their ids are "1", "2", ... in order. Other collections are not served.
    static void setOfflineRemoteValue(const std::string& key, Any value);
    static void setOfflineDocuments(const std::string& collection, AnyList documents);

    // Stops all background work: transfers in flight are abandoned (their completions still
    // come, with an error), the senders end. Queued events and reports stay on disk. Call at
    // the end of the program.
    static void shutdown();
    // shutdown(), then back to the start: not configured, no overrides, no remote defaults or
    // values, an empty events log. For tests and the driver.
    static void reset();

private:
    static void applyOverrides(HostedConfiguration& configuration);
};
