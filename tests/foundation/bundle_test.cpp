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

// The product's name falls back to the program's name and then to the executable's file name. The
// program's name falls back straight to the file name and does not borrow the product's: with only
// "Game" given as product, the program is still the file name.
TEST(BundleTest, TheProductAndProgramNamesComeFromTheInfoWithFallbacks) {
    EXPECT_EQ(Bundle::main().productName(), "Velmoras") << "the shipped bundle";
    EXPECT_EQ(Bundle::main().programName(), "velmoras") << "the shipped bundle";

    // The link names the running test program itself, which is the last fallback in the cases
    // below.
    const std::string file = fs::read_symlink("/proc/self/exe").filename().string();
    // XDG_DATA_HOME must be set, because a path cannot be built from a null pointer.
    const fs::path root = fs::path(std::getenv("XDG_DATA_HOME")) / "named bundles";
    struct Case {
        const char* name;
        // No value means that no Info.json is written at all, unlike a file with unusable content.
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
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the bundle looks for it.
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
    // This first question has to come before the file is rewritten, as it guarantees that the Info
    // has been read by then.
    EXPECT_EQ(bundle.productName(), "First");
    std::ofstream(folder / "Info.json") << R"({"CFBundleName": "Second"})";
    EXPECT_EQ(bundle.productName(), "First");
    // What was read belongs to the one bundle object; a new object for the same folder sees the
    // new text.
    EXPECT_EQ(Bundle(folder.string()).productName(), "Second");
}

// Resources are found by name at any depth: the shallowest wins, then the first path in sorted
// order; a file linked in is found, a linked folder is not entered.
TEST(BundleTest, ResourcesAreFoundByNameWhereverTheySit) {
    const fs::path root = fs::path(std::getenv("XDG_DATA_HOME")) / "indexed bundle";
    // Leftovers of an earlier run would make creating the links fail and could add matches.
    fs::remove_all(root);
    fs::remove_all(root.string() + " outside");
    // The two same.png files sit at equal depth, and b's is created first, so finding a's shows
    // that sorted order decides and not creation order.
    for (const char* file : {"top.json", "ui/top.json", "ui/screen.json", "b/same.png",
                             "a/same.png", "a/deep/er/leaf.txt", "elsewhere/linked.txt"}) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << file;
    }
    fs::create_symlink(root / "elsewhere" / "linked.txt", root / "ui" / "alias.txt");
    // This folder lies beside the root and not below it, so hidden.txt could be reached only by
    // following the folder link.
    const fs::path outside = root.string() + " outside";
    fs::create_directories(outside);
    std::ofstream(outside / "hidden.txt") << "x";
    fs::create_directory_symlink(outside, root / "ui" / "folder-link");

    const Bundle bundle(root.string());
    const struct {
        const char* name;
        const char* type;
        std::optional<std::string> path;  // below the root
    } cases[] = {
        {"top", "json", "top.json"},
        {"screen", "json", "ui/screen.json"},
        {"same", "png", "a/same.png"},
        {"leaf", "txt", "a/deep/er/leaf.txt"},
        {"alias", "txt", "ui/alias.txt"},
        {"leaf.txt", "", "a/deep/er/leaf.txt"},
        {"missing", "json", std::nullopt},
        {"deep", "", std::nullopt},  // a folder is not a resource
        {"hidden", "txt", std::nullopt},
        {"ui/screen", "json", std::nullopt},
    };
    // A match is the path within the bundle, so the alias is reported as ui/alias.txt and not as
    // the file it points to. A name that includes a folder, such as ui/screen, matches nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.type);
        auto found = bundle.path(c.name, c.type);
        EXPECT_EQ(found, c.path ? std::optional((root / *c.path).string()) : std::nullopt);
    }
}

}  // namespace
