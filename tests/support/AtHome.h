#pragma once
// The starting points most screen tests share: the game launched at home with its onboarding
// done, and General settings reached from there the way a player does (the gear, then the
// "General" row).

#include <functional>
#include <memory>

#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIViewController.h"

// Marks the onboarding done, runs `before` (the test's own settings, flags or mail program),
// launches and lets a second pass.
inline void launchAtHome(AppHarness& app,
                         const std::function<void(AppHarness&)>& before = nullptr) {
    app.set(LocalSettingsKeys::isAllSetup, true);
    if (before) before(app);
    app.launch();
    app.wait(1);
}

// The same on a new harness for these options.
inline std::unique_ptr<AppHarness> launchedAtHome(
    const DriverOptions& options = {}, const std::function<void(AppHarness&)>& before = nullptr) {
    auto app = std::make_unique<AppHarness>(options);
    launchAtHome(*app, before);
    return app;
}

// A new harness on that device (empty for the default one), launched at home.
inline std::unique_ptr<AppHarness> launchedAtHomeOn(
    const std::string& device, const std::function<void(AppHarness&)>& before = nullptr) {
    DriverOptions options;
    options.device = device;
    return launchedAtHome(options, before);
}

// The gear of the top screen's bar, and a second; false when the bar has no working left button.
inline bool openSettingsFromHome(AppHarness& app) {
    auto screen = app.topScreen();
    auto item = screen ? screen->navigationItem()->leftBarButtonItem() : nullptr;
    const bool opened = item && item->performAction();
    app.wait(1);
    return opened;
}

// From home to General settings: the gear, then the "General" row, a second each.
inline bool openGeneralFromHome(AppHarness& app) {
    const bool opened = openSettingsFromHome(app);
    app.tap("\x01General");
    app.wait(1);
    return opened;
}
