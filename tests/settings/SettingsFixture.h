#pragma once
// The settings screens as a player reaches them: home, the gear, Settings, General; with or
// without a mail program on the desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "hosted/Analytics.h"
#include "services/LocalSettings.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIView.h"
#include "uikit/UIViewController.h"

class SettingsFixture : public ::testing::Test {
protected:
    struct Start {
        std::string device;
        std::string appearance = "light";
        bool mail = false;
        Any sound = Any(true);  // none: nothing stored before launch (launch then stores true)
    };

    void launch(const Start& start) {
        app.reset();
        DriverOptions options;
        options.device = start.device;
        options.appearance = start.appearance;
        app = launchedAtHome(options, [&start](AppHarness& a) {
            if (!start.sound.isNone()) a.set(LocalSettingsKeys::isSoundEnable, start.sound);
            a.mail(start.mail);
        });
    }
    void launch() { launch(Start{}); }

    // The gear on the home screen.
    void openSettings() { ASSERT_TRUE(openSettingsFromHome(*app)); }
    void openGeneral() { ASSERT_TRUE(openGeneralFromHome(*app)); }
    void tapLeftBarButton() {
        auto item = app->topScreen()->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->performAction());
        app->wait(1);
    }
    // A button with the tag, for the tags no row carries.
    static std::shared_ptr<UIButton> buttonTagged(int tag) {
        auto button = std::make_shared<UIButton>();
        button->setTag(tag);
        return button;
    }

    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(app->topScreen());
    }
    std::string topClass() const {
        auto s = app->topScreen();
        return s ? s->className() : "";
    }
    size_t screenCount() const { return app->screens().size(); }
    static size_t timesLogged(const std::string& name) {
        const auto& events = Analytics::loggedEvents();
        return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                 [&](const auto& e) { return e.name == name; }));
    }
    void shot(const std::string& name) { app->shot(testOutputPath(name)); }

    std::unique_ptr<AppHarness> app;
};
