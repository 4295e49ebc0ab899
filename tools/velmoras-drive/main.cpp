#include "Driver.h"

// In the sanitizer build: fontconfig keeps its caches until the process ends; that is not ours
// to free.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    return driverMain(argc, argv);
}
