#pragma once
// The key-value store for local settings: typed values in one JSON file in the configuration
// folder, written atomically on every change. A file that cannot be used for any reason (damaged,
// too deep, too large, unreadable) is moved aside before anything else and the store starts
// empty; a whole number and a flag stay distinct kinds.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Any.h"

class UserDefaults {
public:
    static UserDefaults& standard();
    // Points the standard store at another file (tests, the driver's --settings); the file is
    // read at once. The standard store stays the same object, so references to it stay valid.
    static void setStandardPath(const std::string& path);

    explicit UserDefaults(std::string path);
    const std::string& path() const { return path_; }

    Any objectForKey(const std::string& key) const;  // none when missing
    Any valueForKey(const std::string& key) const;   // same as objectForKey
    // A flag as it is, a number when non-zero, text "true", "YES" or "1" (any case); false
    // for anything else, a missing key included.
    bool boolForKey(const std::string& key) const;
    // A whole number as it is, a real truncated (and clamped), a flag as 0 or 1, text by its
    // leading whole number; 0 for anything else, a missing key included.
    int64_t integerForKey(const std::string& key) const;
    // None removes the key. A value with no stored form (a rectangle, an object, a none inside
    // a list or map) is refused with a message and changes nothing.
    void setValue(const Any& value, const std::string& forKey);
    void setBool(bool value, const std::string& forKey);
    void setInteger(int64_t value, const std::string& forKey);
    void removeObjectForKey(const std::string& key);
    // Every change is already on disk; kept for callers that ask for it. Tries the write again
    // when the last one failed; true when the file holds the store.
    bool synchronize();

    const AnyMap& dictionaryRepresentation() const { return values_; }

    // A settings file larger than this is not read (it is moved aside like a damaged one).
    static constexpr size_t kMaximumFileBytes = 16 * 1024 * 1024;

private:
    void load();
    // False with the reason when the file is not a usable settings file.
    bool readValues(std::string& reason);
    void save();
    // Moves an unusable file out of the way, so its contents stay for whoever wants them.
    void moveAside(const std::string& reason);
    std::string path_;
    AnyMap values_;
    bool lastWriteOk_ = true;
};
