// Every test executable starts here: a headless backend, a manual clock, a quiet console and
// fresh settings and data folders, so no test depends on the machine or on another test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "backend/headless/HeadlessBackend.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"

// The libraries under SDL and Pango keep caches for the life of the process; they are not ours
// to free, so leak reports would only bury real faults.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "velmoras-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    fs::path root(tmpl);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("VELMORAS_BUNDLE", VELMORAS_BUNDLE_DIR, 0);
    Console::setEcho(false);
    Backend::install(std::make_unique<HeadlessBackend>());
    RunLoop::main().reset();
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
