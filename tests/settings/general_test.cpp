// General settings: the version and made-with lines, the sound switch's rule, the two mails, the
// legal pages, the settings folder and the long press that offers the test crash.

#include "backend/headless/HeadlessBackend.h"
#include "foundation/UserDefaults.h"
#include "kit/GenericLabel.h"
#include "messageui/MFMailComposeViewController.h"
#include "services/AddressSettings.h"
#include "settings/CMSVC.h"
#include "settings/GeneralVC.h"
#include "settings/SettingsFixture.h"
#include "uikit/NSAttributedString.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIColor.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UINavigationController.h"
#include "uikit/UISwitch.h"

namespace {

// Drives General settings in a running app and checks what the screen shows, stores and hands to
// the system. The fixture tests launch the app, walk to the screen with openGeneral and act on it
// by outlet name, tag or button title; they then read the live screen object, the harness's dump
// or the headless backend's records. The alert and composer helpers cast whatever screen is last,
// so a null result also proves that an alert or composer has closed. The wording of the bug report
// is tested at the end without an app.
class GeneralTest : public SettingsFixture {
protected:
    std::shared_ptr<GeneralVC> general() const { return top<GeneralVC>(); }
    Any storedSound() const { return app->dump()["settings"][LocalSettingsKeys::isSoundEnable]; }
    std::shared_ptr<UIAlertController> alert() const {
        return std::dynamic_pointer_cast<UIAlertController>(app->screens().back());
    }
    std::shared_ptr<MFMailComposeViewController> composer() const {
        return std::dynamic_pointer_cast<MFMailComposeViewController>(app->screens().back());
    }
};

TEST_F(GeneralTest, BarVersionAndMadeWithLine) {
    for (const char* device : {"se", "tablet"}) {
        for (const char* appearance : {"light", "dark"}) {
            SCOPED_TRACE(std::string(device) + " " + appearance);
            launch({device, appearance});
            openGeneral();
            auto screen = general();
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->title(), "General");
            auto back = screen->navigationItem()->leftBarButtonItem();
            ASSERT_TRUE(back);
            EXPECT_EQ(back->title, std::optional<std::string>("\U00100189 Settings"));
            EXPECT_EQ(screen->lblAppVersionValue->text(), "Version 1.0");
            EXPECT_EQ(screen->cnLeadingOfGeneral->constant(), 20);

            auto made = screen->lblMadeWithLove->attributedText();
            ASSERT_TRUE(made);
            EXPECT_EQ(made->string(), "Made with \U001002B5 from Velmoras");
            NSRange heart;
            auto colour = made->attribute(NSAttributedString::Key::foregroundColor, 10, &heart);
            // NSRange counts UTF-16 units: "Made with " fills 0 to 9, and the symbol after it lies
            // beyond the basic plane, so it takes two units, 10 and 11.
            EXPECT_EQ(heart, (NSRange{10, 2}));
            ASSERT_TRUE(colour.as<UIColor>());
            EXPECT_EQ(colour.as<UIColor>()->hexDescription(), UIColor::white()->hexDescription());
            EXPECT_TRUE(made->attribute(NSAttributedString::Key::foregroundColor, 0).isNone());
            // Unit 12 is the space after the symbol. Neither it nor unit 0 has a colour attribute,
            // so the words around the heart are left to the label's own colour.
            EXPECT_TRUE(made->attribute(NSAttributedString::Key::foregroundColor, 12).isNone());
            shot(std::string("general-") + device + "-" + appearance + ".png");
        }
    }
}

// Each row stores a value before launch, then taps the switch once per expected step. A stored
// flag decides the outcome: true becomes false on the first tap and true again on the second.
// Where the stored value is no flag there is nothing to negate, so the switch moves by itself and
// the stored value stays. The "absent" row behaves like a stored true because launch has filled
// the gap.
TEST_F(GeneralTest, TheSwitchNegatesTheStoredFlagAndWithoutOneStoresNothing) {
    struct Case {
        const char* what;
        Any stored;  // before launch; none: nothing (launch stores true)
        bool shownOn;
        std::vector<std::pair<bool, Any>> afterFlips;  // the switch and the stored value
    };
    const Case cases[] = {
        {"true", Any(true), true, {{false, Any(false)}, {true, Any(true)}}},
        {"false", Any(false), false, {{true, Any(true)}}},
        {"absent at launch", Any(), true, {{false, Any(false)}}},
        // Launch leaves a stored value of another kind alone, and so does the switch.
        {"a number", Any(1), false, {{true, Any(1)}, {false, Any(1)}}},
        {"a text", Any(std::string("yes")), false, {{true, Any(std::string("yes"))}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start start;
        // An empty Any means that nothing is stored, which is not the same as a stored false: the
        // first shows on after launch, the second off.
        start.sound = c.stored;
        launch(start);
        openGeneral();
        auto screen = general();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->mySwitch->isOn(), c.shownOn);
        for (const auto& [on, stored] : c.afterFlips) {
            app->tap("mySwitch");
            EXPECT_EQ(screen->mySwitch->isOn(), on);
            EXPECT_EQ(storedSound(), stored);
        }
    }
}

TEST_F(GeneralTest, ASwitchShownOffOverAStoredTrueTurnsItOffByTheStoredValue) {
    // The new value is the negation of the stored one, not the switch's own new position.
    launch();
    openGeneral();
    auto screen = general();
    // Setting the switch from code leaves the stored value at true, so the two now disagree. On
    // the tap the handler negates true to false, stores it and puts the switch back to off. Had
    // the switch's own position counted, the result would be on and true.
    screen->mySwitch->setOn(false);
    app->tap("mySwitch");  // the user turns it on
    EXPECT_FALSE(screen->mySwitch->isOn());
    EXPECT_EQ(storedSound(), Any(false));
}

TEST_F(GeneralTest, SwitchedOffTheRoundIsSilentAndTheDumpShowsTheSwitch) {
    // The run with the sound left on is the control: it proves that this path through a round does
    // make sounds, so the silence of the other run means something.
    for (bool off : {false, true}) {
        SCOPED_TRACE(off ? "switched off" : "left on");
        launch();
        openGeneral();
        if (off) app->tap("mySwitch");
        bool shown = false;
        auto dump = app->dump();
        for (const auto& v : *dump["views"].asList()) {
            if (v["outlet"] != Any(std::string("mySwitch"))) continue;
            shown = true;
            EXPECT_EQ(v["isOn"], Any(!off));
        }
        // Without this the test would pass if the dump listed no switch at all, since the loop
        // would then check nothing.
        EXPECT_TRUE(shown);
        tapLeftBarButton();  // General
        tapLeftBarButton();  // Settings
        app->tap("item:0");
        app->wait(1);
        app->tap("btnStart");
        app->wait(1);
        app->tap("btnStartGame");
        app->wait(8);
        EXPECT_EQ(app->backend().sounds.empty(), off);
    }
}

TEST_F(GeneralTest, OnlyAPressOfTwoSecondsOffersTheCrashAndNoLeavesAllAsItWas) {
    launch();
    openGeneral();
    auto screen = general();
    app->press("btnGeneral", 1.9);
    EXPECT_FALSE(alert());
    app->press("btnGeneral", 2.5);
    auto offer = alert();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->title(), "");
    EXPECT_EQ(offer->message(), std::optional<std::string>("Make Crash On Firebase"));
    EXPECT_EQ(offer->buttonTitles(), (std::vector<std::string>{"Yes", "No"}));
    // Home, Settings, General and the alert make four. A recognizer that fired again during the
    // same press would stack a second alert.
    EXPECT_EQ(screenCount(), 4u) << "one alert for one press";
    // Only No is tapped here, because Yes ends the process; that path has its own test in a child
    // process.
    app->tap("\x01No");
    app->wait(1);
    EXPECT_FALSE(alert());
    EXPECT_EQ(general(), screen);
}

TEST_F(GeneralTest, WithoutAMailProgramBothMailsSayDeviceNotFound) {
    for (int tag : {3, 4}) {
        SCOPED_TRACE(tag);
        launch();
        openGeneral();
        app->tap("tag:" + std::to_string(tag));
        app->wait(1);
        auto shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "");
        EXPECT_EQ(shown->message(), std::optional<std::string>("Device not found."));
        EXPECT_EQ(shown->buttonTitles(), std::vector<std::string>{"Okay"});
        app->tap("\x01Okay");
        app->wait(1);
        EXPECT_TRUE(general());
        EXPECT_TRUE(app->dump()["log"]["mails"].asList()->empty());
    }
}

TEST_F(GeneralTest, TheBugReportCarriesTheDeviceTheSystemAndTheVersionAndSendHandsItOn) {
    for (const char* device : {"se", "tablet"}) {
        for (const char* appearance : {"light", "dark"}) {
            SCOPED_TRACE(std::string(device) + " " + appearance);
            launch({device, appearance, true});
            openGeneral();
            app->tap("tag:3");
            app->wait(1);
            auto mail = composer();
            ASSERT_TRUE(mail);
            auto state = app->dump()["mailComposer"];
            EXPECT_EQ(state["to"], Any(AnyList{Any(std::string(supportMailbox))}));
            EXPECT_EQ(state["subject"], Any(std::string("Report Bug")));
            const std::string body = *state["body"].asText();
            // rfind with position 0 can match only at the very start, so a result of 0 means the
            // body begins with this text.
            EXPECT_EQ(body.rfind("Hi! I am reporting a bug. What\u2019s happening "
                                 "is...\n\n\n\n\n\n\n\u201CMy phone is ",
                                 0),
                      0u);
            EXPECT_NE(body.find(" & 17.0. My Velmoras App Version is 1.0\""), std::string::npos)
                << body;
            shot(std::string("composer-") + device + "-" + appearance + ".png");
        }
    }
    // The last launch of the loops, tablet and dark, is still running with its composer open, and
    // that is the mail being sent.
    app->tap("\x01Send");
    app->wait(1);
    EXPECT_TRUE(general()) << "the composer is closed, General shows again";
    auto mails = *app->dump()["log"]["mails"].asList();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["subject"], Any(std::string("Report Bug")));
    const auto& opened = app->backend().opened;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(
        opened[0].url.rfind(
            "mailto:support@velmoras.example.com?subject=Report%20Bug&body=Hi%21%20I%20am", 0),
        0u)
        << opened[0].url;
}

TEST_F(GeneralTest, ContactHasNoSubjectNorBodyAndCancelClosesWithoutMail) {
    launch({"", "light", true});
    openGeneral();
    app->tap("tag:4");
    app->wait(1);
    ASSERT_TRUE(composer());
    auto state = app->dump()["mailComposer"];
    EXPECT_EQ(state["subject"], Any(std::string()));
    EXPECT_EQ(state["body"], Any(std::string()));
    EXPECT_EQ(app->dump()["navigationBar"]["title"], Any(std::string("New Message")));
    // The literal is split because a hex escape takes in as many hex digits as follow: joined, the
    // C and a of Cancel would be read as part of the escape. "No" and "Send" begin with no hex
    // digit and need no split.
    app->tap(
        "\x01"
        "Cancel");
    app->wait(1);
    EXPECT_TRUE(general());
    EXPECT_TRUE(app->dump()["mailComposer"].isNone());
    EXPECT_TRUE(app->dump()["log"]["mails"].asList()->empty());
    EXPECT_TRUE(app->backend().opened.empty());
}

TEST_F(GeneralTest, TheLegalRowsOpenThePageScreenForTheirType) {
    launch();
    openGeneral();
    auto screen = general();
    for (auto [tag, type] :
         {std::pair{5, CMSType::privacyPolicy}, std::pair{6, CMSType::termsOfUse}}) {
        SCOPED_TRACE(tag);
        app->tap("tag:" + std::to_string(tag));
        app->wait(1);
        auto page = top<CMSVC>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->cmsType, type);
        ASSERT_TRUE(page->navigationController());
        // The page sits in a navigation controller of its own, presented over General's, so it is
        // closed by dismissing it and not by going back a step.
        EXPECT_EQ(page->navigationController()->presentingViewController(),
                  screen->navigationController());
        page->dismiss(true);
        app->wait(1);
        EXPECT_EQ(general(), screen);
    }
}

TEST_F(GeneralTest, TheSettingsRowShowsExactlyTheSettingsFolderWhereAFileManagerIs) {
    launch();
    openGeneral();
    app->tap("tag:7");
    app->wait(1);
    const auto& opened = app->backend().opened;
    ASSERT_EQ(opened.size(), 1u);
    auto folder = std::filesystem::path(UserDefaults::standard().path()).parent_path();
    EXPECT_EQ(opened[0].url, "file://" + folder.string());
    EXPECT_TRUE(general());

    app->backend().fileManager = false;
    app->tap("tag:7");
    app->wait(1);
    EXPECT_EQ(opened.size(), 1u) << "nothing to open it with: the row does nothing";
}

TEST_F(GeneralTest, TagsOutsideThreeToSevenDoNothing) {
    launch({"", "light", true});
    openGeneral();
    auto screen = general();
    for (int tag : {0, 1, 2, 8, -3}) {
        SCOPED_TRACE(tag);
        // Calls the handler directly with a made button, so a tag can be tried whether or not a
        // row on the screen carries it.
        screen->btnGeneralOptionsClicked(buttonTagged(tag));
        app->wait(1);
        EXPECT_EQ(general(), screen);
        EXPECT_TRUE(app->backend().opened.empty());
    }
}

// Calls the static body builder on its own, so the whole text can be compared exactly. An absent
// version leaves its place empty: the sentence ends in "App Version is " and the closing mark,
// with the space before it kept.
TEST(GeneralMailBodyTest, SevenLineFeedsCurlyOpeningStraightClosingWithOrWithoutAVersion) {
    const std::string lead = "Hi! I am reporting a bug. What\u2019s happening is...";
    const std::string feeds = "\n\n\n\n\n\n\n";
    EXPECT_EQ(
        GeneralVC::bugReportBody("iPhone 11", "17.0", std::string("2.3")),
        lead + feeds + "\u201CMy phone is iPhone 11 & 17.0. My Velmoras App Version is 2.3\"");
    EXPECT_EQ(
        GeneralVC::bugReportBody("Simulator iOS", "17.0", std::nullopt),
        lead + feeds + "\u201CMy phone is Simulator iOS & 17.0. My Velmoras App Version is \"");
}

}  // namespace
