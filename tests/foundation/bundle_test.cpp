// The bundle's names for the product and the program, from its Info resource.

#include "foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(BundleTest, TheProductAndProgramNamesComeFromTheInfoWithFallbacks) {
    EXPECT_EQ(Bundle::main().productName(), "Velmoras") << "the shipped bundle";
    EXPECT_EQ(Bundle::main().programName(), "velmoras") << "the shipped bundle";

    const std::string file = fs::read_symlink("/proc/self/exe").filename().string();
    const fs::path root = fs::path(std::getenv("XDG_DATA_HOME")) / "named bundles";
    struct Case {
        const char* name;
        std::optional<std::string> info;
        std::string product, program;
    };
    const std::vector<Case> cases = {
        {"no Info", {}, file, file},
        {"both names", R"({"CFBundleName": "Game", "CFBundleExecutable": "game"})", "Game", "game"},
        {"the product's name only", R"({"CFBundleName": "Game"})", "Game", file},
        {"the program's name only", R"({"CFBundleExecutable": "game"})", "game", "game"},
        {"empty names", R"({"CFBundleName": "", "CFBundleExecutable": ""})", file, file},
        {"names that are not text", R"({"CFBundleName": 4, "CFBundleExecutable": true})", file,
         file},
        {"Info that is not an object", R"(["Game"])", file, file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        fs::create_directories(folder);
        if (c.info) std::ofstream(folder / "Info.json") << *c.info;
        const Bundle bundle(folder.string());
        EXPECT_EQ(bundle.productName(), c.product);
        EXPECT_EQ(bundle.programName(), c.program);
    }
}

TEST(BundleTest, TheInfoIsReadOnce) {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "read once";
    fs::create_directories(folder);
    std::ofstream(folder / "Info.json") << R"({"CFBundleName": "First"})";
    const Bundle bundle(folder.string());
    EXPECT_EQ(bundle.productName(), "First");
    std::ofstream(folder / "Info.json") << R"({"CFBundleName": "Second"})";
    EXPECT_EQ(bundle.productName(), "First");
    EXPECT_EQ(Bundle(folder.string()).productName(), "Second");
}

}  // namespace
