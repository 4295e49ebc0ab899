#pragma once
// A part of the program kept in a shared module of its own and loaded when first used, so that
// the libraries behind it (the network's TLS stack, the sound decoders) cost nothing at start-up.
// The module is looked for beside the program, then in lib/velmoras/ of the prefix the program
// is installed in, then in the build tree. A module that is missing or does not load gives one
// line on the console, naming what the program does without it, and no table: the caller takes
// that fallback.
//
// A module exports one C function, by the name given here, that takes the table version the
// program expects and answers its table of functions, or null when it speaks another version.

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoadableModule {
public:
    // fileName: the module's file ("libvelmoras-audio.so"); entryName: the exported function;
    // purpose and fallback complete the console line ("the audio module", "sounds stay silent").
    LoadableModule(std::string fileName, std::string entryName, uint32_t version,
                   std::string purpose, std::string fallback);
    ~LoadableModule();
    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // The module's table, loading it on the first call from any thread (a load already under
    // way on another thread is waited for); null when it cannot be had.
    const void* table();
    // Starts the load on a thread of its own, so that a later table() finds it done.
    void loadInBackground();
    // The reason of the last failed load; empty after a load that worked or before any.
    std::string error();

    // Where modules are looked for, in order.
    static std::vector<std::string> searchDirectories();
    // Tests: look only in these folders (empty: the usual ones), and forget what was loaded so
    // the next table() looks again.
    static void setSearchDirectoriesForTesting(std::vector<std::string> folders);
    void forgetForTesting();

private:
    const void* loadLocked();

    const std::string fileName_, entryName_, purpose_, fallback_;
    const uint32_t version_;
    std::mutex mutex_;
    bool tried_ = false;
    const void* table_ = nullptr;
    std::string error_;
    std::thread loader_;
};

// The loader of the module behind a table type, one for each type. The type names its module
// with static constexpr members: fileName, entryName, version, purpose and fallback.
template <class Table>
LoadableModule& moduleOf() {
    static LoadableModule module(Table::fileName, Table::entryName, Table::version, Table::purpose,
                                 Table::fallback);
    return module;
}

// The table of that module, loaded on first use; null when it cannot be had.
template <class Table>
const Table* loadedTable() {
    return static_cast<const Table*>(moduleOf<Table>().table());
}
