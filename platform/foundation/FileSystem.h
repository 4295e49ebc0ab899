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
bool writeFileAtomically(const std::string& path, const std::string& contents);
// The temporary name writeFileAtomically uses for path in this process.
std::string temporaryPathFor(const std::string& path);
// Removes the temporary files ("*.tmp-<pid>") in folder whose process is gone: what a write
// leaves when its process is killed between writing and renaming. The files of live processes
// stay. Returns how many were removed.
size_t removeStaleTemporaryFiles(const std::string& folder);
// Reads at most maxBytes; false (contents untouched) when the file is larger or unreadable.
bool readFile(const std::string& path, std::string& contents, size_t maxBytes);
bool readFile(const std::string& path, std::string& contents);
}  // namespace FileSystem
