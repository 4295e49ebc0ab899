// General settings in a bundle whose Info has no version: the label reads "Version " and the
// bug report ends "App Version is " and the closing mark. The version is taken once per
// process, so this file keeps an executable of its own, started on such a bundle.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/Bundle.h"
#include "kit/GenericLabel.h"
#include "messageui/MFMailComposeViewController.h"
#include "services/LocalSettings.h"
#include "settings/GeneralVC.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"

namespace fs = std::filesystem;

namespace {

// The built bundle, file by file, with an Info that names the app but gives no version.
fs::path bundleWithoutVersion() {
    const fs::path built = VELMORAS_BUNDLE_DIR;
    const fs::path copy =
        fs::temp_directory_path() / ("no-version-bundle-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
        auto target = copy / fs::relative(entry.path(), built);
        if (entry.is_directory())
            fs::create_directories(target);
        else if (entry.path().filename() != "Info.json")
            fs::create_symlink(entry.path(), target);
    }
    std::ofstream(copy / "Info.json")
        << R"({"CFBundleIdentifier": "app.velmoras.game", "CFBundleName": "Velmoras"})";
    return copy;
}

TEST(GeneralWithoutVersionTest, TheLabelAndTheBugReportCarryAnEmptyVersion) {
    const auto bundle = bundleWithoutVersion();
    DriverOptions options;
    options.bundleFolder = bundle.string();
    {
        AppHarness app(options);
        launchAtHome(app, [](AppHarness& a) { a.mail(true); });
        openGeneralFromHome(app);
        auto general = std::dynamic_pointer_cast<GeneralVC>(app.topScreen());
        ASSERT_TRUE(general);
        EXPECT_EQ(general->lblAppVersionValue->text(), "Version ");
        app.tap("tag:3");
        app.wait(1);
        const std::string body = *app.dump()["mailComposer"]["body"].asText();
        EXPECT_EQ(body.substr(body.size() - 16), "App Version is \"") << body;
    }
    fs::remove_all(bundle);
}

}  // namespace
