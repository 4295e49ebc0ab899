// The thank-you popup: what opening it stores and logs, its two buttons, the category it hands
// back once it has gone, and that it comes once per installation.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "foundation/RunLoop.h"
#include "game/HomeVC.h"
#include "game/StartVC.h"
#include "hosted/Analytics.h"
#include "hosted/RemoteConfig.h"
#include "kit/GenericButton.h"
#include "kit/WindowValues.h"
#include "services/AddressSettings.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/LocalSettings.h"
#include "settings/PowerUserVC.h"
#include "support/AppHarness.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"

namespace {

// Follows the thank-you popup through its life: a tap on a category brings it in place of the
// set-up screen, opening it stores a flag and logs an event, and once it has gone its delegate
// opens the category that was tapped. The fixture's launch has to come first, as it builds the app
// the other helpers use. tapCategory returns the popup, or null if something else came, and
// categoryOpened tells whether the set-up screen for that category is on top. Events are counted
// by exact name over the analytics log.
int logged(const std::string& name) {
    const auto& events = Analytics::loggedEvents();
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

class PowerUserTest : public ::testing::Test {
protected:
    // Home with the remote flag on and nothing stored: the next grid tap brings the popup.
    void launch(const std::string& device = "") {
        // Destroys the old app before the new one is built. The assignment below would build first
        // and destroy after, so two would exist at once when a test launches twice.
        app.reset();
        DriverOptions options;
        options.device = device;
        app = std::make_unique<AppHarness>(options);
        app->set(LocalSettingsKeys::isAllSetup, true);
        app->remote(FirebaseService::powerUserPopUpKey, Any(true));
        app->launch();
        // The remote flag need not be there as soon as the app has launched, and the popup depends
        // on it, so this runs the main loop until the flag reads true, for 5 seconds at the
        // longest.
        ASSERT_TRUE(RunLoop::main().runUntil(
            [] {
                return RemoteConfig::remoteConfig()
                    .configValue(FirebaseService::powerUserPopUpKey)
                    .boolValue();
            },
            5));
        app->wait(1);
    }
    std::shared_ptr<PowerUserVC> tapCategory(int item) {
        app->tap("item:" + std::to_string(item));
        app->wait(1);
        return std::dynamic_pointer_cast<PowerUserVC>(app->topScreen());
    }
    // The set-up screen on top, for the category at the grid index.
    bool categoryOpened(int item) const {
        auto setup = std::dynamic_pointer_cast<StartVC>(app->topScreen());
        return setup && setup->categoryObj == appDelegate()->arrAllAffirmations.at(item);
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(PowerUserTest, OpeningStoresTheFlagLogsTheFeedbackEventAndShowsItsTexts) {
    launch();
    EXPECT_EQ(logged(AnalyticsEvents::deletingAppIcon), 0);
    auto popup = tapCategory(3);
    ASSERT_TRUE(popup);
    EXPECT_EQ(logged(AnalyticsEvents::deletingAppIcon), 1);
    EXPECT_EQ(app->dump()["settings"][LocalSettingsKeys::IsPowerUserShown], Any(true));
    EXPECT_EQ(popup->lblHoldUp->text(), "YOU ROCK");
    EXPECT_FALSE(popup->navigationController());
    EXPECT_EQ(popup->title(), "");
    ASSERT_TRUE(popup->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(popup->navigationItem()->leftBarButtonItem()->title,
              std::optional<std::string>("Close"));

    struct Line {
        UILabel& label;
        std::string text, bold;
    };
    for (const Line& line :
         {Line{*popup->lblExclusiveFeatures, PowerUserVC::exclusiveFeaturesText,
               PowerUserVC::exclusiveFeaturesBold},
          Line{*popup->lblWeListen, PowerUserVC::weListenText, PowerUserVC::weListenBold}}) {
        SCOPED_TRACE(line.text);
        auto text = line.label.attributedText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->string(), line.text);
        NSRange boldRange;
        auto font = text->attribute(NSAttributedString::Key::font, 0, &boldRange).as<UIFont>();
        EXPECT_EQ(font->fontName(), "SFProRounded-Bold");
        // size() counts bytes and NSRange counts UTF-16 units. The two agree only for plain ASCII
        // text; a bold lead-in with a bullet or a curly quote would need its length in units here.
        EXPECT_EQ(boldRange, (NSRange{0, line.bold.size()}));
        auto rest = text->attribute(NSAttributedString::Key::font, line.bold.size()).as<UIFont>();
        EXPECT_EQ(rest->fontName(), "SFProRounded-Regular");
        EXPECT_EQ(rest->pointSize(), 16);
        EXPECT_EQ(line.label.numberOfLines(), 0);
    }
    // The title is painted with a picture used as a colour, so the check asks for a pattern image
    // and not for a hex value.
    EXPECT_TRUE(popup->btnEmailFeedback->titleColor(UIControlStateNormal)->patternImage());
}

TEST_F(PowerUserTest, CloseLogsItsEventAndTheCategoryOpensOnceThePopupHasGone) {
    launch();
    auto popup = tapCategory(5);
    ASSERT_TRUE(popup);
    app->tap("btnClose");
    EXPECT_EQ(logged(AnalyticsEvents::powerUserClose), 1);
    EXPECT_FALSE(categoryOpened(5));  // still on its way out
    app->wait(1);
    EXPECT_TRUE(categoryOpened(5));
    EXPECT_EQ(logged(AnalyticsEvents::powerUserReview), 0);

    // Never offered again, whatever the remote flag says.
    app->tap(
        "\x01"
        "Close");
    app->wait(1);
    // The flag stored by the first opening now sends this tap straight to the category, with the
    // remote flag still on. The event count of 1 below confirms that no second popup came in
    // between.
    app->tap("item:2");
    app->wait(1);
    EXPECT_TRUE(categoryOpened(2));
    EXPECT_EQ(logged(AnalyticsEvents::deletingAppIcon), 1);
}

TEST_F(PowerUserTest, TheReviewOpensTheStoreAtOnceAndClosesASecondLater) {
    launch();
    auto popup = tapCategory(1);
    ASSERT_TRUE(popup);
    double tappedAt = app->now();
    app->tap("btnEmailFeedback");
    EXPECT_EQ(logged(AnalyticsEvents::powerUserReview), 1);
    const auto& opened = app->application()->openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url,
              std::string(storeWebAddress) + "/app/ID" + appStoreId + "?action=write-review");
    EXPECT_DOUBLE_EQ(opened[0].t, tappedAt);
    // 0.99 seconds after the tap the popup must still be there. The next wait ends at 1.99, which
    // covers both the one-second delay and the way out.
    app->wait(0.99);
    EXPECT_EQ(app->topScreen(), popup);
    app->wait(1);
    EXPECT_TRUE(categoryOpened(1));
    EXPECT_EQ(logged(AnalyticsEvents::powerUserClose), 0);
}

TEST_F(PowerUserTest, TheCloseBarButtonLogsNothingAndWithoutADelegateNothingOpens) {
    launch();
    auto popup = tapCategory(0);
    ASSERT_TRUE(popup);
    // Without a delegate there is nobody to hand the category to, so closing ends on Home. This
    // shows that the popup itself opens nothing.
    popup->delegate = nullptr;
    popup->leftBarButtonClicked(nullptr);
    app->wait(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<HomeVC>(app->topScreen()));
    EXPECT_EQ(logged(AnalyticsEvents::powerUserClose), 0);
}

TEST_F(PowerUserTest, ThePopupFitsTheSmallPhoneAndTheTablet) {
    for (const char* device : {"se", "tablet"}) {
        SCOPED_TRACE(device);
        launch(device);
        auto popup = tapCategory(0);
        ASSERT_TRUE(popup);
        app->shot(testOutputPath(std::string("power-user-") + device + ".png"));
        auto view = popup->view();
        for (const char* outlet : {"lblHoldUp", "lblExclusiveFeatures", "lblWeListen",
                                   "lblThankyou", "btnEmailFeedback", "btnClose"}) {
            auto v = app->find(outlet);
            ASSERT_TRUE(v) << outlet;
            // Bounds are converted to the popup's view because an outlet may sit inside another
            // container; its own frame would be measured from that parent.
            CGRect r = v->convert(v->bounds(), view.get());
            EXPECT_GE(r.minY(), 0) << outlet;
            EXPECT_LE(r.maxY(), view->bounds().height()) << outlet;
        }
        // The texts do not run into the buttons.
        auto thanks = app->find("lblThankyou"), review = app->find("btnEmailFeedback");
        // Touching edges pass; an overlap fails.
        EXPECT_LE(thanks->convert(thanks->bounds(), view.get()).maxY(),
                  review->convert(review->bounds(), view.get()).minY());
    }
}

}  // namespace
