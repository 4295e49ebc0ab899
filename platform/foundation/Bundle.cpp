/*
 * Finds bundle resources by bare file name and reads the Info resource for the program's names.
 * The main bundle is made on first use from a default folder, unless a path was set before. The
 * first look-up walks the whole folder tree once into a map from file name to full path, and later
 * look-ups read that map. The Info is itself found through this index, then parsed once and kept,
 * and the name methods fall back from it to the executable's file name.
 */
#include "foundation/Bundle.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "foundation/Console.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONReader.h"

namespace fs = std::filesystem;

namespace {

// The first match wins: a non-empty environment variable, taken without checking that the folder
// exists, then the two folders placed relative to the executable, then the compiled-in path or a
// path relative to the working directory.
std::string defaultBundlePath() {
    if (const char* env = std::getenv("VELMORAS_BUNDLE"); env && *env) return env;
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "bundle";
        if (fs::is_directory(beside, ec)) return beside.string();
        // Installed: <prefix>/bin/velmoras and <prefix>/share/velmoras/bundle.
        auto installed = exe.parent_path().parent_path() / "share" / "velmoras" / "bundle";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
#ifdef VELMORAS_BUNDLE_DIR
    return VELMORAS_BUNDLE_DIR;
#else
    return "resources";
#endif
}

std::unique_ptr<Bundle>& mainBundle() {
    static std::unique_ptr<Bundle> bundle;
    return bundle;
}

}  // namespace

Bundle& Bundle::main() {
    if (!mainBundle()) mainBundle() = std::make_unique<Bundle>(defaultBundlePath());
    return *mainBundle();
}

// Destroys the previous bundle with its index and Info, so references obtained from main() must
// not be kept across this call.
void Bundle::setMainBundlePath(const std::string& path) {
    mainBundle() = std::make_unique<Bundle>(path);
}

Bundle::Bundle(std::string rootPath) : root_(std::move(rootPath)) {}

void Bundle::index() const {
    if (indexed_) return;
    // Set before the walk, so a root that cannot be opened is not tried again, and files added
    // later are not seen.
    indexed_ = true;
    // Shallower files win over deeper ones of the same name; within a depth, the first in
    // sorted order, so look-ups never depend on the file system's listing order. Walked with
    // readdir rather than a recursive directory iterator, which builds and splits a path for
    // every entry and took milliseconds of the launch for a few hundred files. Linked folders
    // are not entered; a folder that cannot be read is left out.
    std::map<std::string, std::pair<size_t, std::string>> found;
    std::vector<std::pair<std::string, size_t>> folders{{root_, 0}};
    while (!folders.empty()) {
        // Moved out into locals before the pop, because the pushes below may reallocate the
        // vector.
        auto [folder, depth] = std::move(folders.back());
        folders.pop_back();
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            std::string full = prefix + name;
            unsigned char type = entry->d_type;
            struct stat info;
            if (type == DT_UNKNOWN) {  // a file system that does not say
                // lstat reports a link as a link, so it takes the same path below as one that
                // readdir typed itself.
                if (::lstat(full.c_str(), &info) != 0) continue;
                type = S_ISDIR(info.st_mode)   ? DT_DIR
                       : S_ISLNK(info.st_mode) ? DT_LNK
                       : S_ISREG(info.st_mode) ? DT_REG
                                               : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                folders.emplace_back(std::move(full), depth + 1);
                continue;
            }
            bool file = type == DT_REG;
            // Follows the link: one to a regular file counts as a file under the link's own name,
            // while a dangling one is dropped.
            if (type == DT_LNK) file = ::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode);
            if (!file) continue;
            // The path is copied in here, so full is still intact for the comparison and the move
            // below. For example, a/x.png at depth 1 gives way to x.png at depth 0, and b/x.png
            // gives way to a/x.png at equal depth, whichever is met first.
            auto [at, inserted] = found.try_emplace(name, depth, full);
            if (!inserted && (depth < at->second.first ||
                              (depth == at->second.first && full < at->second.second)))
                at->second = {depth, std::move(full)};
        }
        ::closedir(dir);
    }
    for (auto& [name, entry] : found) files_[name] = std::move(entry.second);
}

std::optional<std::string> Bundle::path(const std::string& forResource,
                                        const std::string& ofType) const {
    // Resources are asked for by name alone, as the index keys hold no folders; "Info" with type
    // "json" looks up "Info.json".
    if (forResource.empty() || forResource.find('/') != std::string::npos) return std::nullopt;
    index();
    std::string file = ofType.empty() ? forResource : forResource + "." + ofType;
    auto it = files_.find(file);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

const std::optional<AnyMap>& Bundle::infoDictionary() const {
    if (infoRead_) return info_;
    // Set before reading, so a failure is kept too: later calls return none without reading or
    // printing again.
    infoRead_ = true;
    auto p = path("Info", "json");
    if (!p) return info_;
    std::string text;
    if (!FileSystem::readFile(*p, text)) return info_;
    JSONReadError error;
    auto value = JSONReader::read(text, *p, &error);
    if (!value || !value->isMap()) {
        // No value means the parse failed and error says where; a value that is not a map, such as
        // a list, parsed well but cannot serve as the Info.
        Console::print(value ? *p + ": the top level must be a JSON object" : error.description());
        return info_;
    }
    info_ = *value->asMap();
    return info_;
}

// A key whose value is not text, such as a number, counts as missing.
std::optional<std::string> Bundle::infoText(const char* key) const {
    const auto& info = infoDictionary();
    if (!info) return std::nullopt;
    auto it = info->find(key);
    if (it == info->end() || !it->second.isText()) return std::nullopt;
    return *it->second.asText();
}

// Unlike the two names below, an empty identifier is returned as it stands.
std::optional<std::string> Bundle::bundleIdentifier() const {
    return infoText("CFBundleIdentifier");
}

std::string Bundle::productName() const {
    auto name = infoText("CFBundleName");
    return name && !name->empty() ? *name : programName();
}

// An empty entry counts as missing. Then the executable's file name is used, and "program" if the
// link cannot be read, so the result does not depend on the Info being present.
std::string Bundle::programName() const {
    if (auto name = infoText("CFBundleExecutable"); name && !name->empty()) return *name;
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("program") : exe.filename().string();
}
