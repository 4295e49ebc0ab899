// Every test executable starts here: a headless backend, a manual clock, a quiet console and
// fresh settings and data folders, so no test depends on the machine or on another test.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend/headless/HeadlessBackend.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"

// Leak detection covers our code. The system libraries that keep memory for the life of the
// process (fontconfig, the video and audio drivers) are named in tests/lsan.supp, and only they.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" VELMORAS_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}

// SDL loads the GL driver and unloads it on quit; its leaks would then come from a module with
// no name, which no suppression can match. The real-backend tests keep it loaded.
void keepTheGraphicsDriverLoaded(const char* program) {
    std::string name = program;
    if (name.size() < 9 || name.compare(name.size() - 9, 9, "_sdl_test") != 0) return;
    for (const char* driver : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

int main(int argc, char** argv) {
    keepTheGraphicsDriverLoaded(argv[0]);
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
    Backend::install(std::make_unique<HeadlessBackend>([] { return RunLoop::main().now(); }));
    RunLoop::main().reset();
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
