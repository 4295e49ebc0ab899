/*
 * Checks that the environment is read afresh at each call, so a variable set after the first look
 * still shows up.
 */
#include "foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ProcessInfoTest, EnvironmentIsCurrent) {
    auto& info = ProcessInfo::processInfo();
    EXPECT_EQ(info.environment().count("VELMORAS_PROCESSINFO_PROBE"), 0u);
    setenv("VELMORAS_PROCESSINFO_PROBE", "a=b", 1);
    EXPECT_EQ(info.environment()["VELMORAS_PROCESSINFO_PROBE"], "a=b");
    unsetenv("VELMORAS_PROCESSINFO_PROBE");
}

}  // namespace
