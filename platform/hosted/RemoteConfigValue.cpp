/*
 * Turns a value of unknown kind into a flag by asking for each kind in turn.
 */
#include "hosted/RemoteConfigValue.h"

#include <algorithm>
#include <cctype>

bool RemoteConfigValue::boolValue() const {
    if (auto flag = value_.asFlag()) return *flag;
    if (auto number = value_.asReal()) return *number != 0;
    if (const std::string* text = value_.asText()) {
        // The whole text must match after lowering: "YES" is true, while " yes" and "2" are false,
        // although the number 2 is true.
        std::string lower = *text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower == "true" || lower == "yes" || lower == "on" || lower == "1";
    }
    return false;
}
