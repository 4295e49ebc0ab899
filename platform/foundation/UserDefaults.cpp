#include "foundation/UserDefaults.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "foundation/Bundle.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONReader.h"

// The file keeps every value with its kind, because plain JSON cannot keep a flag, a whole
// number and a real apart once they have been written and read back:
//   {"version": 1, "values": {"isSoundEnable": {"kind": "flag", "value": true}, ...}}
// Kinds: flag, integer, real, text, list (of typed values), map (of typed values). A real that
// JSON cannot hold is written as the text "nan", "inf" or "-inf".

namespace {

using nlohmann::json;
constexpr int kFormatVersion = 1;

void report(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", Bundle::main().programName().c_str(), message.c_str());
    std::fflush(stderr);
}

std::unique_ptr<UserDefaults>& standardStore() {
    static std::unique_ptr<UserDefaults> store;
    return store;
}

// False when the value, or something inside it, has no stored form.
bool encode(const Any& value, json& out) {
    switch (value.kind()) {
        case Any::Kind::Flag:
            out = {{"kind", "flag"}, {"value", *value.asFlag()}};
            return true;
        case Any::Kind::Integer:
            out = {{"kind", "integer"}, {"value", *value.asInteger()}};
            return true;
        case Any::Kind::Real: {
            double d = *value.asReal();
            json v = d;
            if (std::isnan(d)) v = "nan";
            if (std::isinf(d)) v = d > 0 ? "inf" : "-inf";
            out = {{"kind", "real"}, {"value", v}};
            return true;
        }
        case Any::Kind::Text:
            out = {{"kind", "text"}, {"value", *value.asText()}};
            return true;
        case Any::Kind::List: {
            json items = json::array();
            for (const auto& item : *value.asList()) {
                json encoded;
                if (!encode(item, encoded)) return false;
                items.push_back(std::move(encoded));
            }
            out = {{"kind", "list"}, {"value", std::move(items)}};
            return true;
        }
        case Any::Kind::Map: {
            json members = json::object();
            for (const auto& [key, item] : *value.asMap()) {
                json encoded;
                if (!encode(item, encoded)) return false;
                members[key] = std::move(encoded);
            }
            out = {{"kind", "map"}, {"value", std::move(members)}};
            return true;
        }
        default:
            return false;
    }
}

// False when the entry is not a typed value this program wrote. The reader's depth limit
// bounds the recursion.
bool decode(const Any& entry, Any& out) {
    const AnyMap* members = entry.asMap();
    if (!members || members->size() != 2 || !entry["kind"].isText() || !members->count("value")) {
        return false;
    }
    const std::string& kind = *entry["kind"].asText();
    const Any& v = entry["value"];
    if (kind == "flag" && v.isFlag()) {
        out = v;
    } else if (kind == "integer" && v.isInteger()) {
        out = v;  // a whole number past int64 reads as a real, and so is refused here
    } else if (kind == "real" && v.isNumber()) {
        out = Any(*v.asReal());
    } else if (kind == "real" && v.isText()) {
        const std::string& s = *v.asText();
        if (s == "nan") {
            out = Any(std::numeric_limits<double>::quiet_NaN());
        } else if (s == "inf" || s == "-inf") {
            double inf = std::numeric_limits<double>::infinity();
            out = Any(s == "inf" ? inf : -inf);
        } else {
            return false;
        }
    } else if (kind == "text" && v.isText()) {
        out = v;
    } else if (kind == "list" && v.isList()) {
        AnyList items;
        items.reserve(v.asList()->size());
        for (const auto& item : *v.asList()) {
            Any decoded;
            if (!decode(item, decoded)) return false;
            items.push_back(std::move(decoded));
        }
        out = Any(std::move(items));
    } else if (kind == "map" && v.isMap()) {
        AnyMap decodedMembers;
        for (const auto& [key, item] : *v.asMap()) {
            Any decoded;
            if (!decode(item, decoded)) return false;
            decodedMembers[key] = std::move(decoded);
        }
        out = Any(std::move(decodedMembers));
    } else {
        return false;
    }
    return true;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    auto& store = standardStore();
    if (!store)
        store = std::make_unique<UserDefaults>(FileSystem::configFolder() + "/settings.json");
    return *store;
}

void UserDefaults::setStandardPath(const std::string& path) {
    auto& store = standardStore();
    if (store) {
        *store = UserDefaults(path);
    } else {
        store = std::make_unique<UserDefaults>(path);
    }
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
    FileSystem::removeStaleTemporaryFiles(std::filesystem::path(path_).parent_path().string());
    load();
}

void UserDefaults::load() {
    values_.clear();
    // Nothing else is done with a file that cannot be used until it is out of the way: a
    // start that stumbles on it once must not stumble on it at every later start.
    std::string reason;
    try {
        if (readValues(reason)) return;
    } catch (const std::exception& e) {
        reason = std::string("reading it failed (") + e.what() + ")";
    }
    moveAside(reason);
}

bool UserDefaults::readValues(std::string& reason) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec) && !ec) return true;  // a first start
    auto size = std::filesystem::file_size(path_, ec);
    if (!ec && size > kMaximumFileBytes) {
        reason = "it is larger than " + std::to_string(kMaximumFileBytes / (1024 * 1024)) + " MB";
        return false;
    }
    std::string text;
    if (!FileSystem::readFile(path_, text)) {
        reason = "it cannot be read";
        return false;
    }
    JSONReadError error;
    auto root = JSONReader::read(text, std::filesystem::path(path_).filename().string(), &error);
    if (!root) {
        reason = "it is not JSON (" + error.description() + ")";
        return false;
    }
    const AnyMap* values = (*root)["values"].asMap();
    if (!root->isMap() || !(*root)["version"].isNumber() || !values) {
        reason = "it is not a settings file";
        return false;
    }
    if ((*root)["version"] != Any(kFormatVersion)) {
        reason = "it has an unknown format version";
        return false;
    }
    AnyMap loaded;
    for (const auto& [key, entry] : *values) {
        Any value;
        if (!decode(entry, value)) {
            reason = "the value of \"" + key + "\" is damaged";
            return false;
        }
        loaded[key] = std::move(value);
    }
    values_ = std::move(loaded);
    return true;
}

void UserDefaults::moveAside(const std::string& reason) {
    values_.clear();
    std::string base = path_ + ".damaged-" + timeStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        report("the settings file " + path_ + " was not used because " + reason +
               "; it could not be moved to " + aside + " (" + ec.message() +
               "), so it stays where it is. The settings start empty.");
        return;
    }
    report("the settings file " + path_ + " was not used because " + reason + "; it was moved to " +
           aside + " and the settings start empty.");
}

void UserDefaults::save() {
    json members = json::object();
    for (const auto& [key, value] : values_) {
        json encoded;
        encode(value, encoded);  // setValue let in only values with a stored form
        members[key] = std::move(encoded);
    }
    json root = {{"version", kFormatVersion}, {"values", std::move(members)}};
    // Text that is not valid UTF-8 must not stop the write; the bad bytes become U+FFFD.
    std::string text = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    lastWriteOk_ = FileSystem::writeFileAtomically(path_, text);
    if (!lastWriteOk_) {
        report("could not write the settings file " + path_ +
               "; the change is kept for this run only.");
    }
}

Any UserDefaults::objectForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? Any() : it->second;
}

Any UserDefaults::valueForKey(const std::string& key) const {
    return objectForKey(key);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    Any value = objectForKey(key);
    if (auto flag = value.asFlag()) return *flag;
    if (auto number = value.asReal()) return *number != 0;  // a whole number reads as a real too
    if (auto text = value.asText()) {
        std::string lower;
        for (char c : *text)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == "true" || lower == "yes" || lower == "1";
    }
    return false;
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    Any value = objectForKey(key);
    if (auto whole = value.asInteger()) return *whole;
    if (auto flag = value.asFlag()) return *flag ? 1 : 0;
    if (auto real = value.asReal()) {
        double d = std::trunc(*real);
        if (std::isnan(d)) return 0;
        // 2^63 is the first double past the range; below -2^63 clamps the other way.
        constexpr double limit = 9223372036854775808.0;
        if (d >= limit) return std::numeric_limits<int64_t>::max();
        if (d < -limit) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    if (auto text = value.asText()) {
        size_t i = 0;
        while (i < text->size() && isBlank((*text)[i])) ++i;
        bool negative = false;
        if (i < text->size() && ((*text)[i] == '-' || (*text)[i] == '+'))
            negative = (*text)[i++] == '-';
        int64_t result = 0;
        for (; i < text->size() && std::isdigit(static_cast<unsigned char>((*text)[i])); ++i) {
            int digit = (*text)[i] - '0';
            constexpr int64_t max = std::numeric_limits<int64_t>::max();
            if (result > (max - digit) / 10) {
                return negative ? std::numeric_limits<int64_t>::min() : max;
            }
            result = result * 10 + digit;
        }
        return negative ? -result : result;
    }
    return 0;
}

void UserDefaults::setValue(const Any& value, const std::string& forKey) {
    if (value.isNone()) return removeObjectForKey(forKey);
    json probe;
    if (!encode(value, probe)) {
        report("the setting \"" + forKey +
               "\" was not stored: its value has no stored form (a rectangle, an object or a "
               "none inside a list or map).");
        return;
    }
    // Screens store the same flag again on every appearance change, launch included; a value
    // already on disk needs no write (and no wait for the disk).
    auto found = values_.find(forKey);
    if (found != values_.end() && found->second == value && lastWriteOk_) return;
    values_[forKey] = value;
    save();
}

void UserDefaults::setBool(bool value, const std::string& forKey) {
    setValue(Any(value), forKey);
}

void UserDefaults::setInteger(int64_t value, const std::string& forKey) {
    setValue(Any(static_cast<long long>(value)), forKey);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (values_.erase(key) == 0 && lastWriteOk_) return;
    save();
}

bool UserDefaults::synchronize() {
    if (!lastWriteOk_) save();
    return lastWriteOk_;
}
