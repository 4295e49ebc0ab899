// The driver's README is all a person who clones the project has to go on, so whatever the
// driver accepts or writes must be in it: every command, every option and every dump field
// the driver's source names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kDriverFolder = fs::path(VELMORAS_SOURCE_DIR) / "tools" / "velmoras-drive";

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string driverSources() {
    std::string all;
    for (const auto& entry : fs::directory_iterator(kDriverFolder)) {
        if (entry.path().extension() == ".cpp") all += readText(entry.path());
    }
    return all;
}

std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> out;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it) {
        out.insert((*it)[1].str());
    }
    return out;
}

TEST(DriverReadmeTest, NamesEveryCommandOptionAndDumpField) {
    const std::string readme = readText(kDriverFolder / "README.md");
    ASSERT_FALSE(readme.empty()) << "no README beside the driver";
    const std::string source = driverSources();

    // Commands as the script reader compares them, options as the command line does.
    auto commands = matches(source, R"re(cmd == "([a-z]+)")re");
    auto options = matches(source, R"re(a == "(--?[a-z]+)")re");
    ASSERT_GE(commands.size(), 10u) << "the command dispatch is no longer where this test looks";
    ASSERT_GE(options.size(), 5u) << "the option parsing is no longer where this test looks";
    for (const auto& name : commands) {
        EXPECT_NE(readme.find("`" + name), std::string::npos) << "command " << name;
    }
    for (const auto& name : options) {
        EXPECT_NE(readme.find("`" + name), std::string::npos) << "option " << name;
    }

    // The dump's keys: fields assigned by name and keys of the maps built in place.
    auto fields = matches(source, R"re(\["([A-Za-z]+)"\] =)re");
    for (const auto& key : matches(source, R"re(\{"([A-Za-z]+)",\s)re")) fields.insert(key);
    ASSERT_GE(fields.size(), 20u) << "the dump is no longer built where this test looks";
    for (const auto& key : fields) {
        bool named = readme.find("`" + key + "`") != std::string::npos ||
                     readme.find("\"" + key + "\":") != std::string::npos;
        EXPECT_TRUE(named) << "dump field " << key;
    }
}

}  // namespace
