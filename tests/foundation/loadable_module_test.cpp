// Modules loaded on first use: found in the build tree, and every way of not getting one gives
// no table and one console line that says what the program does instead.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "backend/PictureDecoders.h"
#include "foundation/Console.h"
#include "foundation/LoadableModule.h"
#include "hosted/HttpTransport.h"
#include "webkit/HtmlEngine.h"

namespace fs = std::filesystem;

namespace {

// The folder of the usual ones that holds the program's modules.
std::string builtModules() {
    // The first folder with the picture module wins. Without one the result is empty, which the
    // tests assert against before they use it.
    for (const auto& folder : LoadableModule::searchDirectories())
        if (fs::exists(fs::path(folder) / "libvelmoras-pictures.so")) return folder;
    return {};
}

class LoadableModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("velmoras-modules-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Console lines are shared by the whole process, and the tests count them.
        Console::clear();
    }
    void TearDown() override {
        // Later tests must not go on searching a folder that is about to be removed.
        LoadableModule::setSearchDirectoriesForTesting({});
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(LoadableModuleTest, TheProgramsModulesLoadFromTheBuildTree) {
    ASSERT_FALSE(builtModules().empty()) << "no modules beside the program or in the build tree";
    ASSERT_NE(HttpTransport::loaded(), nullptr) << HttpTransport::module().error();
    EXPECT_NE(HttpTransport::loaded()->perform, nullptr);
    ASSERT_NE(PictureDecoders::loaded(), nullptr) << PictureDecoders::module().error();
    EXPECT_NE(PictureDecoders::loaded()->loadTyped_RW, nullptr);
    ASSERT_NE(HtmlEngine::loaded(), nullptr) << HtmlEngine::module().error();
    EXPECT_NE(HtmlEngine::loaded()->read, nullptr);

    // Loaded ahead on another thread, the table is the same one a first use would get.
    LoadableModule module("libvelmoras-pictures.so", PictureDecoders::entryName,
                          PictureDecoders::version, "The picture module", "no pictures");
    // Nothing waits between this call and table(), so table() must give the right answer whether
    // or not the background load has finished.
    module.loadInBackground();
    // Two separate loader objects end up with the same pointer, so the table belongs to the loaded
    // library and is not copied for each loader.
    EXPECT_EQ(module.table(), PictureDecoders::loaded());
    EXPECT_TRUE(module.error().empty());
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(LoadableModuleTest, WithoutAUsableModuleThereIsNoTableAndOneLine) {
    // Has to be asked before the search folders are replaced below, as it looks through the
    // folders in force at the time.
    const std::string built = builtModules();
    ASSERT_FALSE(built.empty());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;  // what the folder holds
        uint32_t version;
        const char* reason;  // part of the reason given
    };
    // The cases fail at successive stages: no file is found, the file is not a library, the
    // library lacks the expected entry, and the entry reports a version other than the one asked
    // for. The last uses the real module and asks for one version higher.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, PictureDecoders::version,
         "no libvelmoras-pictures.so beside the program"},
        {"damaged",
         [](const fs::path& f) {
             std::ofstream(f / "libvelmoras-pictures.so", std::ios::binary) << "not a library";
         },
         PictureDecoders::version, "libvelmoras-pictures.so"},
        {"another module under its name",
         [&](const fs::path& f) {
             fs::copy_file(fs::path(built) / "libvelmoras-network.so",
                           f / "libvelmoras-pictures.so");
         },
         PictureDecoders::version, "has no velmoras_picture_module"},
        {"another version",
         [&](const fs::path& f) {
             fs::copy_file(fs::path(built) / "libvelmoras-pictures.so",
                           f / "libvelmoras-pictures.so");
         },
         PictureDecoders::version + 1, "is of another version of the program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases copy to the same file name, and copy_file refuses to overwrite, so
        // each case needs a folder of its own.
        const fs::path folder = folder_ / c.name;
        fs::create_directories(folder);
        c.prepare(folder);
        LoadableModule::setSearchDirectoriesForTesting({folder.string()});
        // Drops the previous case's line, so that the count below covers this case alone.
        Console::clear();
        LoadableModule module("libvelmoras-pictures.so", PictureDecoders::entryName, c.version,
                              "The picture module", "no pictures");
        EXPECT_EQ(module.table(), nullptr);
        EXPECT_NE(module.error().find(c.reason), std::string::npos) << module.error();
        // The failure is remembered by the loader, so asking again does not report it again.
        EXPECT_EQ(module.table(), nullptr);  // asked again: no second line
        ASSERT_EQ(Console::lines().size(), 1u);
        const std::string& line = Console::lines()[0].line;
        // Searching backwards from position 0 can match only at the start, so this tests how the
        // line begins.
        EXPECT_EQ(line.rfind("The picture module could not be loaded (", 0), 0u) << line;
        EXPECT_NE(line.find("): no pictures."), std::string::npos) << line;
        // The reason is embedded in the line, so it must not bring a line break with it.
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

}  // namespace
