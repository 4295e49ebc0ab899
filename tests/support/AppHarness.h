#pragma once
// Tests drive the application the way the scripted driver does, through the same object: launch
// headless on the manual clock, tap by outlet or text, wait, tilt, press keys, read the dump and
// write screenshots. Each harness starts from fresh settings and data folders.

#include <filesystem>
#include <string>

#include "Driver.h"
#include "services/LocalSettings.h"

using AppHarness = Driver;

// Where a test writes its pictures: <build>/test-output/<name>.
inline std::string testOutputPath(const std::string& name) {
    std::filesystem::create_directories(VELMORAS_TEST_OUTPUT_DIR);
    return std::string(VELMORAS_TEST_OUTPUT_DIR) + "/" + name;
}
