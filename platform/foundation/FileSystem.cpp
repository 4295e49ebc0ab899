#include "foundation/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string xdgFolder(const char* variable, const char* fallback) {
    fs::path base;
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

std::string FileSystem::configFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string FileSystem::dataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string FileSystem::cacheFolder() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

bool FileSystem::writeFileAtomically(const std::string& path, const std::string& contents) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool FileSystem::readFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    contents = ss.str();
    return true;
}
