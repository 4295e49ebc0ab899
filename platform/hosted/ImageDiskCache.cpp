/*
 * Stores each body in a file named after the checksum of its key, behind a header that lets a read
 * prove the body whole. A read checks the file's age first, then the magic line, then length and
 * checksum, and deletes an entry that fails. A write encodes the entry, replaces the file and then
 * trims the folder.
 */
#include "hosted/ImageDiskCache.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "foundation/FileSystem.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kMagic = "velmoras-image 1\n";
constexpr const char* kSuffix = ".img";

std::string hex(uint64_t value) {
    // Sixteen digits and the terminating zero; the zero padding gives every value the same width.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
}  // namespace

ImageDiskCache::ImageDiskCache(std::string folder, std::size_t capacityBytes, double maxAgeSeconds)
    : folder_(std::move(folder)), capacity_(capacityBytes), maxAgeSeconds_(maxAgeSeconds) {}

// FNV-1a: a damaged or cut-short file is told apart from a whole one; no attacker is in play.
uint64_t ImageDiskCache::checksum(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string ImageDiskCache::pathFor(const std::string& key) const {
    return (fs::path(folder_) / (hex(checksum(key)) + kSuffix)).string();
}

// For the body "abc" the second line is "3", a space and sixteen hex digits.
std::string ImageDiskCache::encode(const std::string& bytes) {
    return std::string(kMagic) + std::to_string(bytes.size()) + " " + hex(checksum(bytes)) + "\n" +
           bytes;
}

ImageDiskCache::Lookup ImageDiskCache::read(const std::string& key, std::string& bytes) const {
    const std::string path = pathFor(key);
    std::error_code ec;
    auto modified = fs::last_write_time(path, ec);
    if (ec) return Lookup::miss;
    const auto age = std::chrono::duration<double>(fs::file_time_type::clock::now() - modified);
    std::string file;
    if (age.count() > maxAgeSeconds_ || !FileSystem::readFile(path, file)) {
        remove(key);
        return Lookup::miss;
    }
    const std::string magic = kMagic;
    const size_t lineEnd = file.find('\n', magic.size());
    bool whole = file.compare(0, magic.size(), magic) == 0 && lineEnd != std::string::npos;
    if (whole) {
        // The expected line is rebuilt from the body found and compared as text, so the stored
        // numbers need no parsing. A body cut from 500 to 480 bytes yields "480 ..." against a
        // stored "500 ..." and fails.
        std::string line = file.substr(magic.size(), lineEnd - magic.size());
        bytes = file.substr(lineEnd + 1);
        whole = line == std::to_string(bytes.size()) + " " + hex(checksum(bytes));
    }
    if (!whole) {
        bytes.clear();
        remove(key);
        return Lookup::damaged;
    }
    // The age counts from the download, not from the last use, so a picture replaced at the
    // same link is fetched again within the age limit.
    return Lookup::hit;
}

bool ImageDiskCache::write(const std::string& key, const std::string& bytes) const {
    // Such a body alone would exceed the budget that trim enforces.
    if (bytes.size() > capacity_) return false;
    if (!FileSystem::writeFileAtomically(pathFor(key), encode(bytes))) return false;
    trim();
    return true;
}

void ImageDiskCache::remove(const std::string& key) const {
    std::error_code ec;
    fs::remove(pathFor(key), ec);
}

void ImageDiskCache::trim() const {
    FileSystem::trimFolder(folder_, kSuffix, capacity_);
}
