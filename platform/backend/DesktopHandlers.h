#pragma once
// Whether the desktop has a program for a kind of link or file, by the XDG rules xdg-open
// follows: the associations in the mimeapps.list files (defaults, added, removed) and the
// desktop entries' own types in the applications folders' mimeinfo.cache, and an installed
// desktop entry for one of the programs named. xdg-open itself must be on the PATH too.
//
// Files are read with a size limit; nothing is run.

#include <string>

namespace DesktopHandlers {
// "x-scheme-handler/mailto" for mail, "inode/directory" for a folder.
bool hasHandler(const std::string& mimeType);
}  // namespace DesktopHandlers
