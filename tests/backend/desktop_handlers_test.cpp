// Whether the desktop has a mail program or a file manager, read from the XDG associations of a
// made-up desktop.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "backend/DesktopHandlers.h"

namespace fs = std::filesystem;

namespace {

// Builds a small desktop below one temporary folder and points HOME, PATH and the XDG variables
// into it, so that the associations and programs of the real machine play no part. The old values
// return after each test.
class DesktopHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("desktop-handlers-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* name : {"HOME", "PATH", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
            const char* v = getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so that
            // TearDown can unset it again.
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root_ / "etc").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root_ / "share").c_str(), 1);
        // With only this folder on the PATH, the opener made below is the one that can be found,
        // and deleting it leaves none.
        setenv("PATH", (root_ / "bin").c_str(), 1);
        write("bin/xdg-open", "#!/bin/sh\n");
        ::chmod((root_ / "bin/xdg-open").c_str(), 0755);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        fs::remove_all(root_);
    }
    // Creates the folders on the way and replaces the whole file, so a second write to
    // mimeapps.list drops the earlier associations.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    fs::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

constexpr const char* mail = "x-scheme-handler/mailto";

TEST_F(DesktopHandlersTest, AnAssociationCountsOnlyWithItsProgramInstalled) {
    EXPECT_FALSE(DesktopHandlers::hasHandler(mail)) << "nothing associated";

    write("config/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/mailto=gone.desktop;\n");
    EXPECT_FALSE(DesktopHandlers::hasHandler(mail)) << "a program that is not installed";

    write("share/applications/mailer.desktop", "[Desktop Entry]\nName=Mailer\n");
    // The first program of the list is still missing; the lookup must go on to the second.
    write("config/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/mailto=gone.desktop;mailer.desktop;\n");
    EXPECT_TRUE(DesktopHandlers::hasHandler(mail));
    EXPECT_FALSE(DesktopHandlers::hasHandler("inode/directory")) << "only the type asked for";

    fs::remove(root_ / "bin/xdg-open");
    EXPECT_FALSE(DesktopHandlers::hasHandler(mail)) << "no opener to hand the link to";
}

TEST_F(DesktopHandlersTest, TheProgramsOwnTypesCountUnlessTheUserRemovedThem) {
    // A program in a subfolder is known by an id with a dash in place of the slash:
    // vendor/files.desktop becomes vendor-files.desktop. The cache naming it lies in another data
    // folder than the program.
    write("data/applications/vendor/files.desktop", "[Desktop Entry]\nName=Files\n");
    write("share/applications/mimeinfo.cache",
          "[MIME Cache]\ninode/directory=vendor-files.desktop;\n");
    EXPECT_TRUE(DesktopHandlers::hasHandler("inode/directory"));

    // The cache is left as it was, so the changed answer comes from the user's list alone.
    write("config/mimeapps.list", "[Removed Associations]\ninode/directory=vendor-files.desktop\n");
    EXPECT_FALSE(DesktopHandlers::hasHandler("inode/directory"));
}

TEST_F(DesktopHandlersTest, DamagedOrHugeListsAreReadAsFarAsTheyGoWithoutHarm) {
    // Installed so that a missing program cannot be the reason for the refusal in the last check.
    write("share/applications/mailer.desktop", "[Desktop Entry]\n");
    // The length is given because the text begins with a zero byte, at which a string made from
    // the bare literal would end.
    write("config/mimeapps.list", std::string("\0\xff[[[=\n=;;;\n[Default Applications\n", 30) +
                                      "x-scheme-handler/mailto=../../etc/passwd;/abs.desktop\n");
    EXPECT_FALSE(DesktopHandlers::hasHandler(mail)) << "ids never leave the applications folders";
    // 2 << 20 is 2097152 bytes of filler, putting an otherwise valid association beyond the part
    // that is read.
    write("config/mimeapps.list",
          std::string(2 << 20, '#') +
              "\n[Added Associations]\nx-scheme-handler/mailto=mailer.desktop\n");
    EXPECT_FALSE(DesktopHandlers::hasHandler(mail)) << "read no further than the size limit";
}

}  // namespace
