#pragma once
// Where the program keeps its own files, following the XDG base directories.

#include <cstddef>
#include <string>

namespace FileSystem {
// $XDG_CONFIG_HOME/velmoras (or ~/.config/velmoras); created on demand.
std::string configFolder();
// $XDG_DATA_HOME/velmoras (or ~/.local/share/velmoras); created on demand.
std::string dataFolder();
// $XDG_CACHE_HOME/velmoras (or ~/.cache/velmoras): what can be fetched again; created on demand.
std::string cacheFolder();
// Writes the whole file or nothing: a temporary file beside it ("<path>.tmp-<pid>"), flushed to
// disk, then renamed over the old one. Returns false (and leaves the old file) on any failure.
// Without syncToDisk the flush is skipped: for what can be made again (a cache), where a power
// cut may lose the file but a reader still never sees half of one.
bool writeFileAtomically(const std::string& path, const std::string& contents,
                         bool syncToDisk = true);
// The temporary name writeFileAtomically uses for path in this process.
std::string temporaryPathFor(const std::string& path);
// Removes the temporary files ("*.tmp-<pid>") in folder whose process is gone: what a write
// leaves when its process is killed between writing and renaming. The files of live processes
// stay. Returns how many were removed.
size_t removeStaleTemporaryFiles(const std::string& folder);
// Removes the files ending in suffix in folder, the least recently written first, until the
// rest take at most capacityBytes. Other files are left alone and not counted.
void trimFolder(const std::string& folder, const std::string& suffix, size_t capacityBytes);
// Reads at most maxBytes; false (contents untouched) when the file is larger or unreadable.
bool readFile(const std::string& path, std::string& contents, size_t maxBytes);
bool readFile(const std::string& path, std::string& contents);
}  // namespace FileSystem
