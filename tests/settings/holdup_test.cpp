// The feedback screen before deleting: what it logs, its two bullet lines, its mail and its
// close button, and a second quick action over the first.

#include "kit/GenericButton.h"
#include "messageui/MFMailComposeViewController.h"
#include "services/AnalyticsEvents.h"
#include "settings/HoldUpVC.h"
#include "settings/SettingsFixture.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

namespace {

// Opens the feedback screen through the delete_app quick action and checks the events it logs, its
// two bullet lines, its mail and how it closes. The tests share quickAction, which waits for the
// screen to arrive, and feedback(), which is null unless that screen is on top. Event counts are
// read from the analytics log, so a test can tell which step logged what and whether a step logged
// nothing.
class HoldUpTest : public SettingsFixture {
protected:
    void quickAction() {
        app->application()->performShortcut("delete_app");
        app->wait(1);
    }
    std::shared_ptr<HoldUpVC> feedback() const {
        return std::dynamic_pointer_cast<HoldUpVC>(app->screens().back());
    }
};

TEST_F(HoldUpTest, EachQuickActionStacksANewScreenThatLogsItsOpening) {
    for (const char* device : {"se", "tablet"}) {
        for (const char* appearance : {"light", "dark"}) {
            SCOPED_TRACE(std::string(device) + " " + appearance);
            launch({device, appearance});
            quickAction();
            auto first = feedback();
            ASSERT_TRUE(first);
            EXPECT_FALSE(first->navigationController()) << "presented on its own";
            // Exactly one although the loops launch the app four times: the count starts again
            // with each launch.
            EXPECT_EQ(timesLogged(AnalyticsEvents::deletingAppIcon), 1u);
            EXPECT_EQ(first->navigationItem()->leftBarButtonItem()->title,
                      std::optional<std::string>("Close"));
            shot(std::string("feedback-") + device + "-" + appearance + ".png");

            quickAction();
            auto second = feedback();
            ASSERT_TRUE(second);
            EXPECT_NE(second, first);
            // The first screen stays underneath as the presenter of the second; a repeated quick
            // action neither replaces nor reuses it.
            EXPECT_EQ(second->presentingViewController(), first);
            EXPECT_EQ(timesLogged(AnalyticsEvents::deletingAppIcon), 2u);
        }
    }
}

TEST_F(HoldUpTest, TheBoldLeadInCoversTheBulletItsSpacesAndTheWordsToTheColon) {
    launch();
    quickAction();
    auto screen = feedback();
    ASSERT_TRUE(screen);
    struct Case {
        UILabel* label;
        std::string text;
        size_t boldLength;  // in UTF-16 units: the bullet counts one
    };
    const Case cases[] = {
        {screen->lblExclusiveFeatures.get().get(),
         "\u2022  Exclusive Features: Just around the corner!", 22},
        {screen->lblWeListen.get().get(), "\u2022  We Listen: Your feedback shapes our future.",
         13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = c.label->attributedText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->string(), c.text);
        // Zero means no limit on lines in UIKit, so a long text wraps instead of being cut.
        EXPECT_EQ(c.label->numberOfLines(), 0);
        EXPECT_EQ(c.label->textAlignment(), NSTextAlignment::left);
        NSRange bold;
        auto font = text->attribute(NSAttributedString::Key::font, 0, &bold).as<UIFont>();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), "SFProRounded-Bold");
        EXPECT_EQ(font->pointSize(), 16);
        // For the first line, one bullet, two spaces, the 18 units of "Exclusive Features" and the
        // colon make 22; for the second, 1 + 2 + 9 + 1 = 13.
        EXPECT_EQ(bold, (NSRange{0, c.boldLength}));
        // The regular part begins with the space after the colon.
        NSRange regular;
        auto rest =
            text->attribute(NSAttributedString::Key::font, c.boldLength, &regular).as<UIFont>();
        ASSERT_TRUE(rest);
        EXPECT_EQ(rest->fontName(), "SFProRounded-Regular");
        EXPECT_EQ(regular.end(), text->length());
        // string() is indexed in bytes, and the bullet takes three of them in UTF-8 but one UTF-16
        // unit, so unit 22 is byte 24. Indexing with 22 directly would land on the last letter of
        // "Features".
        EXPECT_EQ(text->string()[text->utf8Offset(c.boldLength)], ' ');
        NSRange white;
        auto colour =
            text->attribute(NSAttributedString::Key::foregroundColor, 0, &white).as<UIColor>();
        ASSERT_TRUE(colour);
        EXPECT_EQ(colour->hexDescription(), UIColor::white()->hexDescription());
        EXPECT_EQ(white, (NSRange{0, text->length()}));
    }
}

TEST_F(HoldUpTest, TheMailButtonLogsFirstThenSaysDeviceNotFoundWithoutAMailProgram) {
    launch();
    quickAction();
    app->tap("btnEmailFeedback");
    app->wait(1);
    // Logged on the tap even though no composer can open, so the event counts taps and not mails.
    EXPECT_EQ(timesLogged(AnalyticsEvents::feedbackAppIcon), 1u);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(app->screens().back());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), std::optional<std::string>("Device not found."));
    app->tap("\x01Okay");
    app->wait(1);
    EXPECT_TRUE(feedback());
}

TEST_F(HoldUpTest, CancellingTheMailReturnsToTheFeedbackScreen) {
    launch({"", "light", true});
    quickAction();
    auto screen = feedback();
    app->tap("btnEmailFeedback");
    app->wait(1);
    EXPECT_EQ(timesLogged(AnalyticsEvents::feedbackAppIcon), 1u);
    auto state = app->dump()["mailComposer"];
    EXPECT_EQ(state["to"], Any(AnyList{Any(std::string("support@velmoras.example.com"))}));
    EXPECT_EQ(state["subject"], Any(std::string()));
    EXPECT_EQ(state["body"], Any(std::string()));
    shot("feedback-composer.png");
    app->tap(
        "\x01"
        "Cancel");
    app->wait(1);
    // Compares the object itself: the same screen comes back, not a new one.
    EXPECT_EQ(feedback(), screen) << "not the screen below it";
}

TEST_F(HoldUpTest, CloseDismissesAndLogsNothing) {
    launch();
    quickAction();
    // The total is compared, not one event's count, so a new event of whatever name would fail the
    // test.
    size_t before = Analytics::loggedEvents().size();
    app->tap("btnClose");
    app->wait(1);
    EXPECT_FALSE(feedback());
    EXPECT_EQ(topClass(), "HomeVC");
    EXPECT_EQ(Analytics::loggedEvents().size(), before);
}

}  // namespace
