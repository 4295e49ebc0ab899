#pragma once
// Where the program keeps its own files, following the XDG base directories.

#include <string>

namespace FileSystem {
// $XDG_CONFIG_HOME/velmoras (or ~/.config/velmoras); created on demand.
std::string configFolder();
// $XDG_DATA_HOME/velmoras (or ~/.local/share/velmoras); created on demand.
std::string dataFolder();
// $XDG_CACHE_HOME/velmoras (or ~/.cache/velmoras): what can be fetched again; created on demand.
std::string cacheFolder();
// Writes the whole file or nothing: a temporary file beside it, flushed to disk, then renamed
// over the old one. Returns false (and leaves the old file) on any failure.
bool writeFileAtomically(const std::string& path, const std::string& contents);
bool readFile(const std::string& path, std::string& contents);
}  // namespace FileSystem
