#pragma once
// Values many screens read and none owns, each worked out once on its first use and never
// again. The screen and device values need the window and live in kit/.

#include <optional>
#include <string>

#include "foundation/Any.h"

class Bundle;
class DispatchQueue;
class UserDefaults;

UserDefaults& userDefaults();
Bundle& mainBundle();
// The main bundle's Info resource, or none when it has none.
const std::optional<AnyMap>& infoDictionary();
// "CFBundleShortVersionString" of the main bundle's Info: none without an Info resource, ""
// when the Info lacks the key.
const std::optional<std::string>& appVersion();
// The same, worked out now for any bundle.
std::optional<std::string> appVersion(const Bundle& bundle);
DispatchQueue& mainQueue();

// The value under the key as text: text as it is, another value (a number, a flag) by its
// description ("12", "1" for true); "" for a missing key or a null.
std::string stringValue(const std::string& forKey, const AnyMap& in);
