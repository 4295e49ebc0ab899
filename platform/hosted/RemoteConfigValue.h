#pragma once
// One remote configuration value as read, with where it came from.

#include <utility>

#include "foundation/Any.h"

class RemoteConfigValue {
public:
    enum class Source {
        staticValue,   // neither activated nor a default: reads as false / nothing
        defaultValue,  // from setDefaults
        remote,        // fetched and activated
    };

    RemoteConfigValue() = default;
    RemoteConfigValue(Any value, Source source) : value_(std::move(value)), source_(source) {}

    // A flag as it is; a number is true when not zero; a text is true when it reads "true",
    // "yes", "on" or "1" in any case; anything else is false.
    bool boolValue() const;
    const Any& value() const { return value_; }
    Source source() const { return source_; }

private:
    Any value_;
    Source source_ = Source::staticValue;
};
