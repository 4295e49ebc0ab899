/*
 * Finds the program's per-user folders, and writes, reads and prunes files. A write goes to a
 * temporary name that carries the process id and is then renamed over the target; the stale-file
 * sweep parses that same name to tell the leftovers of dead processes from files still being
 * written. The std::filesystem calls here take an error_code, so their failures end in a false, a
 * skipped entry or a shorter listing.
 */
#include "foundation/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string xdgFolder(const char* variable, const char* fallback) {
    fs::path base;
    // An empty variable counts as unset. With no HOME either, the configuration folder becomes
    // /tmp/.config/velmoras.
    if (const char* v = std::getenv(variable); v && *v) {
        base = v;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / fallback;
    }
    auto folder = base / "velmoras";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder.string();
}
}  // namespace

std::string FileSystem::configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}
std::string FileSystem::dataFolder() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}
std::string FileSystem::cacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

bool FileSystem::writeFileAtomically(const std::string& path, const std::string& contents,
                                     bool syncToDisk) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string tmp = temporaryPathFor(path);
    // O_TRUNC clears a leftover of the same name, which can exist once a process id is reused. The
    // rename keeps the 0600 mode, so the final file is private to its user too.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if ((syncToDisk && ::fsync(fd) != 0) || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The temporary file lies in the target's own folder, so the rename stays on one filesystem
    // and replaces the old file in one step.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string FileSystem::temporaryPathFor(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

size_t FileSystem::removeStaleTemporaryFiles(const std::string& folder) {
    size_t removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        auto at = name.rfind(".tmp-");
        // "a.json.tmp-4711" gives the digits "4711"; searching from the end copes with a target
        // whose own name contains ".tmp-".
        if (at == std::string::npos || at + 5 >= name.size()) continue;
        const std::string digits = name.substr(at + 5);
        // Nine digits at most keep the number within a 32-bit pid_t, and std::stol cannot throw on
        // what passes.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // kill(pid, 0) only asks: EPERM means the process lives under another user.
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM) continue;
        std::error_code removeError;
        if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

void FileSystem::trimFolder(const std::string& folder, const std::string& suffix,
                            size_t capacityBytes) {
    struct File {
        fs::path path;
        fs::file_time_type modified;
        std::uintmax_t size;
    };
    std::vector<File> files;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::error_code e1, e2;
        File f{it->path(), it->last_write_time(e1), it->file_size(e2)};
        if (e1 || e2) continue;
        total += f.size;
        files.push_back(std::move(f));
    }
    // Oldest first: files of 40, 30 and 50 bytes with a capacity of 80 total 120, so removing the
    // first leaves 80 and the loop stops.
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.modified < b.modified; });
    for (const auto& f : files) {
        if (total <= capacityBytes) break;
        std::error_code e;
        // A file that could not be removed still counts, so the next one is tried.
        if (fs::remove(f.path, e)) total -= f.size;
    }
}

bool FileSystem::readFile(const std::string& path, std::string& contents, size_t maxBytes) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes) return false;
    std::string text;
    // The size is checked again because the file may have grown since file_size looked.
    if (!readFile(path, text) || text.size() > maxBytes) return false;
    contents = std::move(text);
    return true;
}

bool FileSystem::readFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    // For an empty file this sets the fail bit of ss, not of in, so the result is an empty string
    // and true.
    ss << in.rdbuf();
    if (in.bad()) return false;
    contents = ss.str();
    return true;
}
