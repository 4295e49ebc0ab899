#include "hosted/HostedConfiguration.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "foundation/Any.h"
#include "foundation/Console.h"
#include "foundation/JSONReader.h"
#include "hosted/HttpClient.h"

namespace fs = std::filesystem;

namespace {

// A missing or null key counts as success and leaves out as the caller set it, so the default
// empty address remains; a value of another type is an error.
bool readAddress(const AnyMap& map, const char* key, const std::string& bundlePath,
                 std::string& out, std::string& error) {
    auto it = map.find(key);
    if (it == map.end() || it->second.isNone()) return true;
    if (!it->second.isText()) {
        error = std::string("\"") + key + "\" must be a text address";
        return false;
    }
    out = HostedConfiguration::resolveAddress(*it->second.asText(), bundlePath);
    return true;
}

// A number outside its range is brought to the nearest end of it, with a console line: a
// configuration must not be able to make a time-out overflow or a retry wait for ages.
bool readSeconds(const AnyMap& map, const char* key, double low, double high, double& out,
                 std::string& error) {
    auto it = map.find(key);
    if (it == map.end()) return true;
    auto value = it->second.asReal();
    if (!value) {
        error = std::string("\"") + key + "\" must be a number of seconds";
        return false;
    }
    // With the range 0.5 to 600, a value of 1000 is stored as 600, while 10 passes unchanged and
    // prints nothing.
    out = std::clamp(*value, low, high);
    if (out != *value) {
        Console::print("hosted services: \"" + std::string(key) + "\" is " +
                       it->second.description() + " seconds, outside " + Any(low).description() +
                       " to " + Any(high).description() + "; " + Any(out).description() +
                       " is used");
    }
    return true;
}

// -1 marks a character that is no hex digit; pathOfFileURL() relies on it to refuse a malformed
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<HostedConfiguration> HostedConfiguration::fromJSON(const std::string& text,
                                                                 const std::string& bundlePath,
                                                                 std::string& error) {
    JSONReadError readError;
    auto parsed = JSONReader::read(text, "HostedServices.json", &readError);
    if (!parsed) {
        error = readError.reason + " (" + readError.description() + ")";
        return std::nullopt;
    }
    if (!parsed->isMap()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const AnyMap& map = *parsed->asMap();
    HostedConfiguration config;
    // A projectId that is not text is passed over without an error, unlike the addresses and
    // numbers below.
    if (auto project = map.find("projectId"); project != map.end() && project->second.isText()) {
        config.projectId = *project->second.asText();
    }
    // The chain stops at the first key that fails, so error describes that one and the partly
    // filled config is dropped.
    if (!readAddress(map, "database", bundlePath, config.databaseAddress, error) ||
        !readAddress(map, "remoteConfig", bundlePath, config.remoteConfigAddress, error) ||
        !readAddress(map, "collector", bundlePath, config.collectorAddress, error) ||
        !readSeconds(map, "connectTimeoutSeconds", kConnectTimeoutRange.first,
                     kConnectTimeoutRange.second, config.connectTimeoutSeconds, error) ||
        !readSeconds(map, "timeoutSeconds", kTimeoutRange.first, kTimeoutRange.second,
                     config.timeoutSeconds, error) ||
        !readSeconds(map, "retryDelaySeconds", kRetryDelayRange.first, kRetryDelayRange.second,
                     config.retryDelaySeconds, error)) {
        return std::nullopt;
    }
    return config;
}

std::string HostedConfiguration::resolveAddress(const std::string& address,
                                                const std::string& bundlePath) {
    static const std::string prefix = "bundle:";
    if (address.compare(0, prefix.size(), prefix) != 0) return address;
    // With the bundle at /app, "bundle:hosted/./db" becomes /app/hosted/db. Normalising works on
    // the text alone, so the target need not exist.
    fs::path path = fs::absolute(fs::path(bundlePath)) / address.substr(prefix.size());
    return fileURL(path.lexically_normal().string());
}

std::string HostedConfiguration::fileURL(const std::string& absolutePath) {
    return "file://" + HttpClient::percentEncode(absolutePath, true);
}

std::optional<std::string> HostedConfiguration::pathOfFileURL(const std::string& url) {
    static const std::string local = "file://localhost/";
    std::string rest;
    if (url.compare(0, 8, "file:///") == 0) {
        rest = url.substr(7);
    } else if (url.compare(0, local.size(), local) == 0) {
        rest = url.substr(local.size() - 1);
    } else {
        return std::nullopt;
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must lie inside the text: "/a%2" falls to the next branch, which refuses the
        // whole address. "%2F" gives 2 * 16 + 15 = 47, a slash.
        if (rest[i] == '%' && i + 2 < rest.size()) {
            int hi = hexValue(rest[i + 1]), lo = hexValue(rest[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            path += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (rest[i] == '%') {
            return std::nullopt;
        } else {
            path += rest[i];
        }
    }
    return path;
}
