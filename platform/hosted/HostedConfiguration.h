#pragma once
// What the four hosted-service clients are pointed at, as read from the bundle's
// "HostedServices.json":
//
//   {
//     "projectId": "velmoras-offline",
//     "database": "bundle:hosted/offline/database",   // base of the collections
//     "remoteConfig": "bundle:hosted/offline/remote-config.json",
//     "collector": "",                                // events, crash reports; "": none
//     "connectTimeoutSeconds": 5,
//     "timeoutSeconds": 10
//   }
//
// The numbers are seconds, each brought into its range with a console line when it is outside:
// connectTimeoutSeconds 0.1 to 60, timeoutSeconds 0.5 to 600, retryDelaySeconds 1 to 3600.
//
// An address is http(s)://..., file:///... or bundle:<path below the bundle folder>, which
// becomes a file:// address. The collector takes http(s) only: without one, events and crash
// reports wait in the data folder.
//
// The shapes the clients expect of a host:
//   GET  <database>/<collection>   -> {"documents": [{"id": "...", "fields": {...}}, ...]}
//        (a file:// database is a folder holding <collection>.json with that content; there a
//        text field "bundle:<path>" is handed out as the file:// address of that bundle file)
//   GET  <remoteConfig>            -> {"values": {"key": value, ...}}
//   POST <collector>/events        {"project", "appVersion", "events": [{"id", "name",
//                                   "parameters", "timestamp"}]}          -> any 2xx
//   POST <collector>/crashes       {"project", "appVersion", "id", "report"}  -> any 2xx
// Event and report ids are unique, so a collector that sees one twice (its answer was lost on
// the way back) can drop the copy.

#include <optional>
#include <string>
#include <utility>

struct HostedConfiguration {
    static constexpr std::pair<double, double> kConnectTimeoutRange{0.1, 60};
    static constexpr std::pair<double, double> kTimeoutRange{0.5, 600};
    static constexpr std::pair<double, double> kRetryDelayRange{1, 3600};

    std::string projectId;
    std::string databaseAddress;
    std::string remoteConfigAddress;
    std::string collectorAddress;
    double connectTimeoutSeconds = 5;
    double timeoutSeconds = 10;
    // First wait before sending again after a failed delivery; it doubles up to five minutes.
    double retryDelaySeconds = 30;
    std::string appVersion;
    // Where the analytics queue and the crash reports live; empty: FileSystem::dataFolder().
    std::string dataFolder;

    // Parses the resource's text; none with a readable reason when it is not a usable file.
    static std::optional<HostedConfiguration> fromJSON(const std::string& text,
                                                       const std::string& bundlePath,
                                                       std::string& error);

    // bundle:<path> -> file:// address of that path in the bundle; others as they are.
    static std::string resolveAddress(const std::string& address, const std::string& bundlePath);
    static std::string fileURL(const std::string& absolutePath);
    // The local path of a file:// address (percent escapes decoded), or none.
    static std::optional<std::string> pathOfFileURL(const std::string& url);
};
