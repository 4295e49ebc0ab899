/*
 * Exercises the settings store against real files. A test gets an empty folder, lets a
 * UserDefaults load or write a file there, and then builds another UserDefaults on the same path,
 * so what is compared is what reached the disk and not what the first object holds in memory. Raw
 * contents for the damage cases are planted before the store is constructed, because loading
 * happens in the constructor. Standard error is captured around the calls whose messages, or
 * silence, matter. The final test points the process-wide store at another file and leaves it
 * there.
 */
#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/FileSystem.h"

namespace fs = std::filesystem;

// Stays outside the unnamed namespace below, because gtest finds PrintTo by argument-dependent
// lookup in the namespace of Any. With it a failed comparison shows the value as JSON instead of
// raw bytes.
void PrintTo(const Any& value, std::ostream* os) {
    *os << value.toJSON();
}

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME must be set before the run, since a path cannot be built from a null
    // pointer. The folder takes the test's name, so tests do not meet each other's files.
    void SetUp() override {
        folder_ = fs::path(std::getenv("XDG_CONFIG_HOME")) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run would otherwise be loaded as settings, or counted by
        // asideFiles().
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / "settings.json").string();
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // store is constructed. Binary mode keeps them as given.
    void write(const std::string& contents) { std::ofstream(path_, std::ios::binary) << contents; }
    std::string read(const std::string& path) {
        std::string text;
        FileSystem::readFile(path, text);
        return text;
    }
    // Returns a finished list, so callers can delete the files without disturbing a running
    // directory iteration. The order is whatever the directory gives.
    std::vector<fs::path> asideFiles() {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with("settings.json.damaged-")) {
                out.push_back(entry.path());
            }
        }
        return out;
    }
    fs::path folder_;
    std::string path_;
};

TEST_F(UserDefaultsTest, EveryKindSurvivesARestartAndStaysApart) {
    const double inf = std::numeric_limits<double>::infinity();
    // The same "one" appears as flag, integer, real and text, to catch kinds that merge on the way
    // through JSON. The integer limits catch a detour through double, which has 53 bits of
    // precision and cannot hold the maximum exactly. JSON has no number for infinity, so both
    // infinities need a stored form too.
    const std::vector<std::pair<std::string, Any>> stored = {
        {"flag", true},
        {"whole", 1},
        {"real", 1.0},
        {"text", "1"},
        {"max", std::numeric_limits<long long>::max()},
        {"min", std::numeric_limits<long long>::min()},
        {"inf", inf},
        {"-inf", -inf},
        {"list", AnyList{1, true, 1.0, "1", AnyList{}, AnyMap{}}},
        {"map", AnyMap{{"a", 0}, {"b", AnyMap{{"c", false}, {"d", AnyList{2.5}}}}}},
    };
    {
        ::testing::internal::CaptureStderr();
        UserDefaults first(path_);
        EXPECT_TRUE(first.dictionaryRepresentation().empty());
        EXPECT_FALSE(fs::exists(path_)) << "nothing is written before the first change";
        for (const auto& [key, value] : stored) first.setValue(value, key);
        // Kept out of the table because NaN is not equal to itself, so the EXPECT_EQ loop could
        // not check it.
        first.setValue(std::nan(""), "nan");
        EXPECT_TRUE(first.synchronize());
        // A missing file is an ordinary first start and must not print a message.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    UserDefaults second(path_);
    for (const auto& [key, value] : stored) EXPECT_EQ(second.objectForKey(key), value) << key;
    EXPECT_TRUE(second.objectForKey("nan").isReal());
    EXPECT_TRUE(std::isnan(*second.objectForKey("nan").asReal()));
    // Any compares kind as well as value. If 1 equalled 1.0 or true, the loop above would pass
    // even with the kinds mixed up.
    EXPECT_FALSE(second.objectForKey("whole") == second.objectForKey("real"));
    EXPECT_FALSE(second.objectForKey("whole") == second.objectForKey("flag"));

    // Other tools (the driver's dump) read the kinds from the file itself.
    auto file = nlohmann::json::parse(read(path_));
    EXPECT_EQ(file["values"]["flag"]["kind"], "flag");
    EXPECT_EQ(file["values"]["whole"]["kind"], "integer");
    EXPECT_EQ(file["values"]["real"]["kind"], "real");

    second.removeObjectForKey("flag");
    // Storing an empty Any removes the key, just as removeObjectForKey does. The third store sees
    // both removals although synchronize was not called.
    second.setValue(Any(), "text");
    UserDefaults third(path_);
    EXPECT_TRUE(third.objectForKey("flag").isNone());
    EXPECT_TRUE(third.objectForKey("text").isNone());
    EXPECT_EQ(third.valueForKey("whole"), Any(1));
}

TEST_F(UserDefaultsTest, BoolAndIntegerReadersConvertLikeThePlatform) {
    struct Case {
        const char* name;
        Any value;
        bool asBool;
        int64_t asInteger;
    };
    // Numbers are true unless zero, NaN included. Reals are cut toward zero (-1.9 gives -1),
    // clamped at the 64-bit limits, and NaN gives 0. Text is read by separate rules for each
    // reader: "12abc" has the leading integer 12 but is false, while "YES" is true but has the
    // integer 0. Lists and maps give false and 0.
    const std::vector<Case> cases = {
        {"missing", Any(), false, 0},
        {"true", true, true, 1},
        {"false", false, false, 0},
        {"zero", 0, false, 0},
        {"five", 5, true, 5},
        {"minus three", -3, true, -3},
        {"real zero", 0.0, false, 0},
        {"real half", 0.5, true, 0},
        {"real 1.9", 1.9, true, 1},
        {"real -1.9", -1.9, true, -1},
        {"huge real", 1e300, true, std::numeric_limits<int64_t>::max()},
        {"huge negative real", -1e300, true, std::numeric_limits<int64_t>::min()},
        {"nan", std::nan(""), true, 0},
        {"text true", "true", true, 0},
        {"text YES", "YES", true, 0},
        {"text yes", "yes", true, 0},
        {"text 1", "1", true, 1},
        {"text 0", "0", false, 0},
        {"text no", "no", false, 0},
        {"text 12abc", "12abc", false, 12},
        {"text blank -42", " -42", false, -42},
        {"text too long", "99999999999999999999", false, std::numeric_limits<int64_t>::max()},
        {"empty text", "", false, 0},
        {"list", AnyList{1}, false, 0},
        {"map", AnyMap{{"a", 1}}, false, 0},
    };
    UserDefaults store(path_);
    for (const auto& c : cases) {
        // One key is overwritten from case to case. For the "missing" case the empty Any leaves no
        // value under it.
        store.setValue(c.value, "k");
        EXPECT_EQ(store.boolForKey("k"), c.asBool) << c.name;
        EXPECT_EQ(store.integerForKey("k"), c.asInteger) << c.name;
    }
}

TEST_F(UserDefaultsTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The three closing braces end the entry, the values and the root, so the text is well-formed
    // JSON and only its depth is extreme. A reader that recurses once per level could run out of
    // stack here.
    const std::string deep = R"({"version": 1, "values": {"a": {"kind": "list", "value": )" +
                             std::string(50000, '[') + std::string(50000, ']') + "}}}";
    // Covers damage at different depths: the size and the JSON syntax, the root object and its
    // version, then the kind of a single value, even inside a list. 1e999 is beyond the largest
    // double, about 1.8e308. In the oversized case the x's alone fill kMaximumFileBytes, so the
    // JSON around them goes past it. The binary text is built with an explicit length of 3,
    // because its first byte is a zero that would end a C string.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"50,000 nested lists", deep},
        {"a number past any double",
         R"({"version": 1, "values": {"a": {"kind": "real", "value": 1e999}}})"},
        {"larger than the store reads",
         R"({"version": 1, "values": {"a": {"kind": "text", "value": ")" +
             std::string(UserDefaults::kMaximumFileBytes, 'x') + "\"}}}"},
        {"not JSON", "{\"version\": 1, \"values\": {"},
        {"empty", ""},
        {"binary", std::string("\0\xff\x01", 3)},
        {"not an object", "[1, 2]"},
        {"untyped values", R"({"version": 1, "values": {"isSoundEnable": true}})"},
        {"kind and value disagree",
         R"({"version": 1, "values": {"a": {"kind": "flag", "value": 1}}})"},
        {"unknown kind", R"({"version": 1, "values": {"a": {"kind": "date", "value": 1}}})"},
        {"damaged inside a list",
         R"({"version": 1, "values": {"a": {"kind": "list", "value": [{"kind": "integer", "value": 1.5}]}}})"},
        {"other version", R"({"version": 2, "values": {}})"},
        {"no version", R"({"values": {}})"},
    };
    for (const auto& [name, contents] : damaged) {
        SCOPED_TRACE(name);
        // Clears what the previous case left, so the count of one below belongs to this case
        // alone.
        for (auto& f : asideFiles()) fs::remove(f);
        write(contents);
        ::testing::internal::CaptureStderr();
        UserDefaults store(path_);
        std::string message = ::testing::internal::GetCapturedStderr();

        EXPECT_TRUE(store.dictionaryRepresentation().empty());
        // The file is moved and not copied, which leaves the path free for the next write.
        EXPECT_FALSE(fs::exists(path_));
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read(aside[0].string()), contents) << "the damaged bytes are kept as they were";
        EXPECT_NE(message.find(path_), std::string::npos) << message;
        EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;

        // The store must stay usable after the damage: this write creates a fresh file that loads
        // again.
        store.setBool(true, "isSoundEnable");
        EXPECT_TRUE(store.synchronize());
        EXPECT_EQ(UserDefaults(path_).objectForKey("isSoundEnable"), Any(true));
    }

    // Two damaged files within one second each keep a file of their own.
    for (auto& f : asideFiles()) fs::remove(f);
    ::testing::internal::CaptureStderr();
    for (const char* contents : {"first", "second"}) {
        write(contents);
        UserDefaults store(path_);
    }
    ::testing::internal::GetCapturedStderr();
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> kept = {read(aside[0].string()), read(aside[1].string())};
    // Directory order is unspecified, so the contents are sorted before comparing. Finding both
    // texts shows that the second move did not overwrite the first.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UserDefaultsTest, TemporaryFilesOfDeadProcessesAreRemovedAtStart) {
    pid_t child = ::fork();
    // _exit skips the exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be flushed twice. The parent's waitpid then reaps the child; until that,
    // its process id would still count as existing.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = path_ + ".tmp-" + std::to_string(child);
    // The parent of the test process is a handy process id that is alive and is not the test's
    // own.
    const std::string alive = path_ + ".tmp-" + std::to_string(::getppid());
    const std::string unrelated = (folder_ / "notes.tmp-x1").string();
    for (const auto& p : {dead, alive, unrelated}) std::ofstream(p) << "half written";

    UserDefaults store(path_);
    store.setInteger(7, "gamesPlayed");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive)) << "a live process may still rename it";
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_FALSE(fs::exists(FileSystem::temporaryPathFor(path_))) << "the write renamed its own";
    EXPECT_EQ(UserDefaults(path_).integerForKey("gamesPlayed"), 7);
}

TEST_F(UserDefaultsTest, FailedWriteIsReportedAndTheValueKeptUntilAWriteSucceeds) {
    // A regular file where the settings folder should be: no one can write there, root included.
    fs::path blocked = folder_ / "blocked";
    std::ofstream(blocked) << "x";
    std::string path = (blocked / "settings.json").string();

    UserDefaults store(path);
    ::testing::internal::CaptureStderr();
    store.setBool(true, "isAllSetup");
    std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_EQ(store.objectForKey("isAllSetup"), Any(true));
    ::testing::internal::CaptureStderr();
    // The path is still blocked, so synchronize tries the pending value again and reports failure.
    EXPECT_FALSE(store.synchronize());
    ::testing::internal::GetCapturedStderr();

    // The regular file has to go first, as a directory cannot be created over it. The following
    // synchronize then writes the value set earlier, without a second setBool.
    fs::remove(blocked);
    fs::create_directories(blocked);
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(path).objectForKey("isAllSetup"), Any(true));
}

// Each write replaces the file (a new inode); a value stored again unchanged leaves it alone,
// while a change of kind (1 against true) is a change.
TEST_F(UserDefaultsTest, StoringTheSameValueAgainDoesNotRewriteTheFile) {
    // Gives 0 when there is no file. The ASSERT_NE below rules that out, so the later equality
    // cannot pass by comparing two missing files.
    auto inode = [this] {
        struct stat st {};
        return ::stat(path_.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    UserDefaults store(path_);
    store.setBool(true, "isDarkModeOnDevice");
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});
    store.setBool(true, "isDarkModeOnDevice");
    store.setValue(Any(true), "isDarkModeOnDevice");
    EXPECT_EQ(inode(), first);
    store.setInteger(1, "isDarkModeOnDevice");
    EXPECT_NE(inode(), first);
    EXPECT_EQ(UserDefaults(path_).objectForKey("isDarkModeOnDevice"), Any(1LL));
}

TEST_F(UserDefaultsTest, ValueWithoutAStoredFormIsRefusedAndChangesNothing) {
    UserDefaults store(path_);
    store.setInteger(3, "k");
    // The list and the map are storable kinds themselves and are refused for what they contain, an
    // empty value and a rectangle, so the check has to look inside containers.
    for (const Any& bad :
         {Any(AnyRect{1, 2, 3, 4}), Any(AnyList{1, Any()}), Any(AnyMap{{"a", AnyRect{}}})}) {
        ::testing::internal::CaptureStderr();
        store.setValue(bad, "k");
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"k\""), std::string::npos);
        EXPECT_EQ(store.objectForKey("k"), Any(3));
    }
    // The refused values must not reach the file either, so a fresh store still loads 3.
    EXPECT_EQ(UserDefaults(path_).objectForKey("k"), Any(3));
}

TEST_F(UserDefaultsTest, StandardStoreMovesToAnotherFileInPlace) {
    UserDefaults& standard = UserDefaults::standard();
    // Holds only while nothing earlier in the same process has called setStandardPath.
    EXPECT_EQ(standard.path(), FileSystem::configFolder() + "/settings.json");
    {
        // The inner scope ends this store before the move, so the standard store gets the 7 from
        // the file.
        UserDefaults other(path_);
        other.setInteger(7, "RateCountGameOver");
    }
    UserDefaults::setStandardPath(path_);
    // References taken before the move see the new file.
    EXPECT_EQ(&standard, &UserDefaults::standard());
    EXPECT_EQ(standard.path(), path_);
    EXPECT_EQ(standard.objectForKey("RateCountGameOver"), Any(7));
}

}  // namespace
