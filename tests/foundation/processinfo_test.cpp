#include "foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ProcessInfoTest, EnvironmentIsCurrentAndArgumentsNameTheProgram) {
    auto& info = ProcessInfo::processInfo();
    EXPECT_EQ(info.environment().count("VELMORAS_PROCESSINFO_PROBE"), 0u);
    setenv("VELMORAS_PROCESSINFO_PROBE", "a=b", 1);
    EXPECT_EQ(info.environment()["VELMORAS_PROCESSINFO_PROBE"], "a=b");
    unsetenv("VELMORAS_PROCESSINFO_PROBE");

    ASSERT_FALSE(info.arguments().empty());
    EXPECT_TRUE(info.arguments()[0].ends_with("processinfo_test")) << info.arguments()[0];
}

}  // namespace
