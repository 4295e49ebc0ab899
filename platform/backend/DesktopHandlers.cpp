/*
 * Answers whether a MIME type has an installed handler by reading association files from the
 * user's and the system's XDG folders. The folder helpers turn environment variables into search
 * lists, readFile gathers desktop ids from those files into one Associations, and hasHandler then
 * looks for an id whose desktop entry exists on disk. Nothing is cached, so each call reads the
 * environment and the files again.
 */
#include "backend/DesktopHandlers.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::streamsize kLargestFile = 1 << 20;

// An unset variable and an empty one look the same to callers, so both lead to the XDG default
// paths below.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Trims spaces around each part and drops empty ones, so "a.desktop; b.desktop;" gives two ids and
// the closing semicolon adds none.
std::vector<std::string> splitList(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by)) {
        while (!part.empty() && (part.back() == ' ' || part.back() == '\r')) part.pop_back();
        size_t start = part.find_first_not_of(' ');
        if (start != std::string::npos && start < part.size()) out.push_back(part.substr(start));
    }
    return out;
}

std::string home() {
    return env("HOME");
}

std::string configHome() {
    auto v = env("XDG_CONFIG_HOME");
    return v.empty() ? home() + "/.config" : v;
}

std::string dataHome() {
    auto v = env("XDG_DATA_HOME");
    return v.empty() ? home() + "/.local/share" : v;
}

std::vector<std::string> configDirs() {
    auto v = env("XDG_CONFIG_DIRS");
    return splitList(v.empty() ? "/etc/xdg" : v, ':');
}

std::vector<std::string> dataDirs() {
    auto v = env("XDG_DATA_DIRS");
    return splitList(v.empty() ? "/usr/local/share:/usr/share" : v, ':');
}

// The applications folders, most important first.
std::vector<std::string> applicationFolders() {
    std::vector<std::string> out{dataHome() + "/applications"};
    for (const auto& d : dataDirs()) out.push_back(d + "/applications");
    return out;
}

// The values under `key` in the named sections of an ini-style file, as lists of desktop ids.
struct Associations {
    std::vector<std::string> defaults, added, removed, cached;
};

// Appends to what earlier files gave, so one Associations can collect several files. A file that
// cannot be opened adds nothing.
void readFile(const std::string& path, const std::string& mimeType, Associations& into) {
    std::ifstream in(path);
    if (!in) return;
    std::string section, line;
    std::streamsize read = 0;
    while (std::getline(in, line)) {
        // The 1 counts the newline that getline removed. Past 1,048,576 bytes reading stops, but
        // ids already gathered stay.
        read += static_cast<std::streamsize>(line.size()) + 1;
        if (read > kLargestFile) return;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // A header without a closing bracket gives an empty section name, so the entries under
            // it are ignored.
            section = line.substr(1, line.find(']') == std::string::npos ? 0 : line.find(']') - 1);
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (key != mimeType) continue;
        auto ids = splitList(line.substr(eq + 1), ';');
        std::vector<std::string>* target = nullptr;
        if (section == "Default Applications")
            target = &into.defaults;
        else if (section == "Added Associations")
            target = &into.added;
        else if (section == "Removed Associations")
            target = &into.removed;
        else if (section == "MIME Cache")
            target = &into.cached;
        // Keys in other sections have no target and are skipped.
        if (target) target->insert(target->end(), ids.begin(), ids.end());
    }
}

// A desktop id names "sub-dir-name.desktop" as "sub/dir/name.desktop" too.
bool desktopEntryExists(const std::string& id) {
    // Ids come from files, so one that is absolute or contains ".." is refused; it could otherwise
    // name a file outside the applications folders.
    if (id.empty() || id.find("..") != std::string::npos || id[0] == '/') return false;
    std::string nested = id;
    for (const auto& folder : applicationFolders()) {
        // With the error_code overload, a folder that cannot be examined counts as having no entry
        // instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(folder + "/" + id, ec)) return true;
        for (size_t dash = nested.find('-'); dash != std::string::npos;
             dash = nested.find('-', dash + 1)) {
            std::string candidate = nested;
            candidate[dash] = '/';
            if (fs::is_regular_file(folder + "/" + candidate, ec)) return true;
        }
    }
    return false;
}

bool onPath(const std::string& program) {
    for (const auto& dir : splitList(env("PATH"), ':')) {
        if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace

namespace DesktopHandlers {

bool hasHandler(const std::string& mimeType) {
    if (!onPath("xdg-open")) return false;
    Associations found;
    std::vector<std::string> lists{configHome() + "/mimeapps.list"};
    for (const auto& d : configDirs()) lists.push_back(d + "/mimeapps.list");
    for (const auto& folder : applicationFolders()) lists.push_back(folder + "/mimeapps.list");
    for (const auto& list : lists) readFile(list, mimeType, found);
    for (const auto& folder : applicationFolders())
        readFile(folder + "/mimeinfo.cache", mimeType, found);

    // Removals are collected from the whole set of files before any id is tried, so a removal
    // counts wherever it was read.
    std::set<std::string> removed(found.removed.begin(), found.removed.end());
    for (const auto* ids : {&found.defaults, &found.added, &found.cached}) {
        for (const auto& id : *ids) {
            // A removal rules out added and cached ids, but an id listed as a default is still
            // tried.
            if (removed.count(id) && ids != &found.defaults) continue;
            if (desktopEntryExists(id)) return true;
        }
    }
    return false;
}

}  // namespace DesktopHandlers
