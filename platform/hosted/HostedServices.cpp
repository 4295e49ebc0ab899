#include "hosted/HostedServices.h"

#include <cstdio>
#include <filesystem>

#include "foundation/Bundle.h"
#include "foundation/FileSystem.h"
#include "hosted/Analytics.h"
#include "hosted/CrashReporter.h"
#include "hosted/HttpClient.h"
#include "hosted/ImageLoader.h"
#include "hosted/RemoteConfig.h"

namespace fs = std::filesystem;

namespace {

struct State {
    HostedConfiguration configuration;
    bool configured = false;
    AnyMap remoteOverrides;
    std::map<std::string, AnyList> documentOverrides;
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are initialised.
State& state() {
    static State s;
    return s;
}

// The bundle's version wins; the compiled-in one serves when the bundle has no such text entry,
// and "unknown" when neither exists.
std::string appVersion() {
    if (auto info = Bundle::main().infoDictionary()) {
        if (auto it = info->find("CFBundleShortVersionString");
            it != info->end() && it->second.isText()) {
            return *it->second.asText();
        }
    }
#ifdef VELMORAS_VERSION
    return VELMORAS_VERSION;
#else
    return "unknown";
#endif
}

}  // namespace

bool HostedServices::configure() {
    const std::string bundle = Bundle::main().bundlePath();
    auto path = Bundle::main().path("HostedServices", "json");
    std::string text, error;
    if (!path) {
        error = "no HostedServices.json in the bundle " + bundle;
    } else if (!FileSystem::readFile(*path, text)) {
        error = "cannot read " + *path;
    } else if (auto configuration = HostedConfiguration::fromJSON(text, bundle, error)) {
        return configure(std::move(*configuration));
    } else {
        // fromJSON() has already put its reason in error; the path is set in front of it.
        error = *path + ": " + error;
    }
    std::fprintf(stderr, "hosted services: %s; working without them\n", error.c_str());
    // Events and crashes are still kept, to be sent once a configuration is in place.
    HostedConfiguration local;
    local.appVersion = appVersion();
    local.dataFolder = FileSystem::dataFolder();
    configure(std::move(local));
    // The call above sets configured to true, so this has to come after it. The reporters keep
    // running on the local settings.
    state().configured = false;
    return false;
}

bool HostedServices::configure(HostedConfiguration configuration) {
    if (configuration.appVersion.empty()) configuration.appVersion = appVersion();
    if (configuration.dataFolder.empty()) configuration.dataFolder = FileSystem::dataFolder();
    // Needs the data folder filled in above, and runs before the configuration is stored so that
    // the stored addresses are the redirected ones.
    applyOverrides(configuration);
    State& s = state();
    s.configuration = configuration;
    s.configured = true;

    Analytics::Options analytics;
    analytics.folder = configuration.dataFolder;
    analytics.collectorAddress = configuration.collectorAddress;
    analytics.projectId = configuration.projectId;
    analytics.appVersion = configuration.appVersion;
    analytics.connectTimeoutSeconds = configuration.connectTimeoutSeconds;
    analytics.timeoutSeconds = configuration.timeoutSeconds;
    analytics.retryDelaySeconds = configuration.retryDelaySeconds;
    Analytics::configureShared(std::move(analytics));

    CrashReporter::Options crashes;
    crashes.folder = CrashReporter::reportsFolder(configuration.dataFolder);
    crashes.appVersion = configuration.appVersion;
    crashes.collectorAddress = configuration.collectorAddress;
    crashes.projectId = configuration.projectId;
    crashes.connectTimeoutSeconds = configuration.connectTimeoutSeconds;
    crashes.timeoutSeconds = configuration.timeoutSeconds;
    CrashReporter::shared().start(crashes);
    return true;
}

bool HostedServices::isConfigured() {
    return state().configured;
}

// The reference is to the live state: a later configure(), override or reset() changes what the
// caller sees through it.
const HostedConfiguration& HostedServices::configuration() {
    return state().configuration;
}

// Before configuring, the value is only remembered. Afterwards the stored configuration is
// redirected in place, without starting the reporters again.
void HostedServices::setOfflineRemoteValue(const std::string& key, Any value) {
    state().remoteOverrides[key] = std::move(value);
    if (state().configured) applyOverrides(state().configuration);
}

void HostedServices::setOfflineDocuments(const std::string& collection, AnyList documents) {
    state().documentOverrides[collection] = std::move(documents);
    if (state().configured) applyOverrides(state().configuration);
}

void HostedServices::applyOverrides(HostedConfiguration& configuration) {
    State& s = state();
    const fs::path folder = fs::path(configuration.dataFolder) / "hosted-offline";
    FileSystem::removeStaleTemporaryFiles(folder.string());
    FileSystem::removeStaleTemporaryFiles((folder / "database").string());
    if (!s.remoteOverrides.empty()) {
        if (auto source = HostedConfiguration::pathOfFileURL(configuration.remoteConfigAddress)) {
            AnyMap values;
            std::string text;
            if (FileSystem::readFile(*source, text)) {
                // If the source cannot be read or has no "values" map, the merge starts empty and
                // the new file holds the overrides alone.
                if (auto parsed = Any::fromJSON(text); parsed && (*parsed)["values"].isMap()) {
                    values = *(*parsed)["values"].asMap();
                }
            }
            // Overrides are laid over the source's values: source {a: 1, b: 2} with override b = 3
            // is written as {a: 1, b: 3}.
            for (const auto& [key, value] : s.remoteOverrides) values[key] = value;
            auto target = (folder / "remote-config.json").string();
            // An override written by an earlier configure() is read back as the source above,
            // so writing the same file again is right.
            if (FileSystem::writeFileAtomically(target,
                                                Any(AnyMap{{"values", values}}).toJSON(true))) {
                configuration.remoteConfigAddress = HostedConfiguration::fileURL(target);
            }
        }
    }
    // Only the kind of address matters here; the old database's content is not read or merged,
    // unlike the remote values above.
    if (!s.documentOverrides.empty() &&
        HostedConfiguration::pathOfFileURL(configuration.databaseAddress)) {
        const fs::path database = folder / "database";
        std::error_code ec;
        // Clears collections left by an earlier run or reset, which would otherwise still be
        // served beside the current ones.
        fs::remove_all(database, ec);
        bool written = true;
        for (const auto& [collection, documents] : s.documentOverrides) {
            AnyList entries;
            for (size_t i = 0; i < documents.size(); ++i) {
                entries.push_back(AnyMap{{"id", std::to_string(i + 1)}, {"fields", documents[i]}});
            }
            // After one failed write the remaining collections are skipped, and the address is not
            // switched to a half-written folder.
            written = written && FileSystem::writeFileAtomically(
                                     (database / (collection + ".json")).string(),
                                     Any(AnyMap{{"documents", entries}}).toJSON(true));
        }
        if (written)
            configuration.databaseAddress = HostedConfiguration::fileURL(database.string());
    }
}

// The reporters and the image loader are stopped first, the HTTP client last.
void HostedServices::shutdown() {
    Analytics::shutdownShared();
    CrashReporter::shared().stop();
    ImageLoader::shared().shutdown();
    HttpClient::shared().shutdown();
}

// Background work is ended before the state is replaced. The override files stay on disk, but
// nothing points at them once the configuration is empty.
void HostedServices::reset() {
    shutdown();
    state() = State();
    ImageLoader::shared().reset();
    RemoteConfig::remoteConfig().reset();
    Analytics::clearLoggedEvents();
}
