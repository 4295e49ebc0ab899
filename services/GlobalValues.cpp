/*
 * Gives access to the shared store, bundle and main queue, and reads text out of value maps. The
 * cached appVersion() builds on the cached infoDictionary(), while the overload taking a bundle
 * reads that bundle afresh; both look the key up through versionIn().
 */
#include "services/GlobalValues.h"

#include "foundation/Bundle.h"
#include "foundation/DispatchQueue.h"
#include "foundation/UserDefaults.h"

// Function-local statics: each value is made on first use, exactly once even if two first
// uses race.

UserDefaults& userDefaults() {
    static UserDefaults& store = UserDefaults::standard();
    return store;
}

Bundle& mainBundle() {
    return Bundle::main();
}

const std::optional<AnyMap>& infoDictionary() {
    static const std::optional<AnyMap> info = mainBundle().infoDictionary();
    return info;
}

namespace {
// Keeps two cases apart: no Info at all gives none, but an Info without the key gives "", because
// stringValue() never reports a missing key.
std::optional<std::string> versionIn(const std::optional<AnyMap>& info) {
    if (!info) return std::nullopt;
    return stringValue("CFBundleShortVersionString", *info);
}
}  // namespace

std::optional<std::string> appVersion(const Bundle& bundle) {
    return versionIn(bundle.infoDictionary());
}

const std::optional<std::string>& appVersion() {
    static const std::optional<std::string> version = versionIn(infoDictionary());
    return version;
}

DispatchQueue& mainQueue() {
    return DispatchQueue::main();
}

std::string stringValue(const std::string& forKey, const AnyMap& in) {
    auto found = in.find(forKey);
    if (found == in.end() || found->second.isNone()) return "";
    if (const std::string* text = found->second.asText()) return *text;
    return found->second.description();
}
