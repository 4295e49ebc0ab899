/*
 * Finds a shared module on disk, opens it and asks it for its function table, once, keeping the
 * outcome. table() holds the object's mutex during the whole load, so a call that comes while the
 * background thread is loading waits for it, and later calls get the kept table or the kept null.
 * The test folders are shared by all loaders and have a mutex of their own.
 */
#include "foundation/LoadableModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "foundation/Console.h"

namespace fs = std::filesystem;

namespace {

std::mutex& foldersMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& testFolders() {
    static std::vector<std::string> folders;
    return folders;
}

}  // namespace

LoadableModule::LoadableModule(std::string fileName, std::string entryName, uint32_t version,
                               std::string purpose, std::string fallback)
    : fileName_(std::move(fileName)),
      entryName_(std::move(entryName)),
      purpose_(std::move(purpose)),
      fallback_(std::move(fallback)),
      version_(version) {}

LoadableModule::~LoadableModule() {
    // The thread works on this object, so it must finish before the members go; destroying a
    // joinable std::thread would also terminate the process.
    if (loader_.joinable()) loader_.join();
}

std::vector<std::string> LoadableModule::searchDirectories() {
    {
        std::lock_guard<std::mutex> lock(foldersMutex());
        if (!testFolders().empty()) return testFolders();
    }
    std::vector<std::string> folders;
    std::error_code ec;
    // The link gives the program's real path: /usr/bin/name leads to /usr/bin, then
    // /usr/lib/velmoras.
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back(exe.parent_path().string());
        folders.push_back((exe.parent_path().parent_path() / "lib" / "velmoras").string());
    }
#ifdef VELMORAS_MODULE_DIR
    folders.push_back(VELMORAS_MODULE_DIR);
#endif
    return folders;
}

void LoadableModule::setSearchDirectoriesForTesting(std::vector<std::string> folders) {
    std::lock_guard<std::mutex> lock(foldersMutex());
    testFolders() = std::move(folders);
}

void LoadableModule::forgetForTesting() {
    // Joined before mutex_ is taken, since the loader needs that mutex to finish and the other
    // order could deadlock.
    if (loader_.joinable()) loader_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // The library itself stays mapped: tables handed out earlier may still be in use.
    tried_ = false;
    table_ = nullptr;
    error_.clear();
}

const void* LoadableModule::table() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loadLocked();
}

void LoadableModule::loadInBackground() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A thread stays joinable until it is joined, so a second call starts no other, even before
    // the first has set tried_.
    if (tried_ || loader_.joinable()) return;
    try {
        loader_ = std::thread([this] { table(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first use loads it instead.
    }
}

std::string LoadableModule::error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

const void* LoadableModule::loadLocked() {
    if (tried_) return table_;
    // Set before the search, so a failure is kept as well: the folders are not searched again and
    // the console line is not repeated.
    tried_ = true;
    std::string reason;
    void* handle = nullptr;
    for (const auto& folder : searchDirectories()) {
        const fs::path path = fs::path(folder) / fileName_;
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        // RTLD_NOW makes an unresolved symbol fail here and not in a later call; RTLD_LOCAL keeps
        // the module's symbols out of the lookups of libraries loaded afterwards.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* text = dlerror();
            reason = text ? text : path.string() + " does not load";
            break;  // a damaged module is reported, not passed over for an older one
        }
        using Entry = const void* (*)(uint32_t);
        auto entry = reinterpret_cast<Entry>(dlsym(handle, entryName_.c_str()));
        if (!entry) {
            reason = path.string() + " has no " + entryName_;
        } else if (!(table_ = entry(version_))) {
            reason = path.string() + " is of another version of the program";
        }
        break;
    }
    // No handle and no reason means that no folder held the file.
    if (!handle && reason.empty())
        reason = "no " + fileName_ + " beside the program or in lib/velmoras";
    if (!table_) {
        error_ = reason;
        Console::print(purpose_ + " could not be loaded (" + reason + "): " + fallback_ + ".");
    }
    return table_;
}
