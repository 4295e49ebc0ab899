#pragma once
// The bytes of downloaded pictures, one file per link in a folder of the user's cache
// (XDG), so a picture fetched once is there at the next start without the network.
//
// An entry is a short header (a magic line, then the body's length and checksum) and the
// body as it came. An entry that fails the check, or is older than the age limit, counts as
// missing and its file goes; writes are atomic (temporary file, flush, rename), and after each
// the entries downloaded longest ago go until the folder fits its byte budget. Safe from any
// thread: it keeps no state but its settings, and two writers of one entry leave one whole copy.

#include <cstddef>
#include <cstdint>
#include <string>

class ImageDiskCache {
public:
    enum class Lookup { hit, miss, damaged };

    ImageDiskCache(std::string folder, std::size_t capacityBytes, double maxAgeSeconds);

    Lookup read(const std::string& key, std::string& bytes) const;
    bool write(const std::string& key, const std::string& bytes) const;
    void remove(const std::string& key) const;

    std::string pathFor(const std::string& key) const;
    const std::string& folder() const { return folder_; }

    // The entry's file as write() makes it, for tests that damage one.
    static std::string encode(const std::string& bytes);
    static uint64_t checksum(const std::string& bytes);

private:
    void trim() const;

    std::string folder_;
    std::size_t capacity_;
    double maxAgeSeconds_;
};
