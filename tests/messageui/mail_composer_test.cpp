// The mail composer: the mailto: link it hands on, and the one report its delegate gets for
// Send, a failed hand-over, Cancel and Escape.

#include <gtest/gtest.h>

#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "messageui/MFMailComposeViewController.h"
#include "support/AppHarness.h"
#include "support/AtHome.h"
#include "support/Printers.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"

namespace {

TEST(MailLinkTest, RecipientsSubjectAndBodyArePercentEncodedWithCrLfLines) {
    struct Case {
        std::vector<std::string> to;
        std::string subject, body, link;
    };
    // An empty subject or body is left out, and the first field present starts with "?", the next
    // with "&". Each of "\n", "\r\n" and a lone "\r" becomes one %0D%0A, so the pair is not
    // doubled. The comma between recipients stays plain, but one inside an address becomes %2C.
    // Other characters are escaped byte by byte in UTF-8, so the curly apostrophe gives %E2%80%99.
    // With no recipient the link still starts with "mailto:".
    const Case cases[] = {
        {{"support@velmoras.example.com"}, "", "", "mailto:support@velmoras.example.com"},
        {{"a@x.example", "b@y.example"}, "Hi", "", "mailto:a@x.example,b@y.example?subject=Hi"},
        {{"a@x.example"},
         "",
         "one\ntwo\r\nthree\rfour",
         "mailto:a@x.example?body=one%0D%0Atwo%0D%0Athree%0D%0Afour"},
        // Every character that could end a part of the link or start another is escaped.
        {{"a@x.example"},
         "&body=gotcha?#%+",
         "=&?#/ :;,\"'<>\\",
         "mailto:a@x.example?subject=%26body%3Dgotcha%3F%23%25%2B&body=%3D%26%3F%23%2F%20%3A%3B%2C%"
         "22%27%3C%3E%5C"},
        {{"odd,name?x=1@x.example"}, "", "", "mailto:odd%2Cname%3Fx%3D1@x.example"},
        {{"a@x.example"},
         "What\u2019s \U0001F600",
         "\u201Cq\u201D",
         "mailto:a@x.example?subject=What%E2%80%99s%20%F0%9F%98%80&body=%E2%80%9Cq%E2%80%9D"},
        {{}, "s", "", "mailto:?subject=s"},
    };
    for (const auto& c : cases) {
        // A new composer for each case, so a subject or body cannot carry over from the row
        // before.
        MFMailComposeViewController composer;
        composer.setToRecipients(c.to);
        composer.setSubject(c.subject);
        composer.setMessageBody(c.body, false);
        EXPECT_EQ(composer.mailtoLink(), c.link);
    }
}

// Records what the composer reports and then closes it. Each report adds one entry to both lists,
// so the same index in both belongs to the same report.
class Listener : public MFMailComposeViewControllerDelegate {
public:
    void mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                               MFMailComposeResult result,
                               const std::optional<std::string>& error) override {
        results.push_back(result);
        errors.push_back(error);
        // With a delegate set, closing is the delegate's task. The tests that expect the composer
        // to be gone after Send or Cancel rely on this line.
        if (controller) controller->dismiss(true);
    }
    std::vector<MFMailComposeResult> results;
    std::vector<std::optional<std::string>> errors;
};

class ComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<AppHarness>();
        // Has to be switched on, since the harness has no mail program unless told.
        app->mail(true);
        launchAtHome(*app);
    }
    // Shows a composer that reports to the listener and waits until it is up, so that a test can
    // tap its buttons straight away. Recipient and subject are fixed; only the body varies.
    std::shared_ptr<MFMailComposeViewController> present(const std::string& body = "Hello") {
        auto composer = std::make_shared<MFMailComposeViewController>();
        composer->setMailComposeDelegate(listener);
        composer->setToRecipients({"support@velmoras.example.com"});
        composer->setSubject("Subject");
        composer->setMessageBody(body, false);
        app->topScreen()->present(composer, true);
        app->wait(1);
        return composer;
    }
    bool composerShown() const { return !app->dump()["mailComposer"].isNone(); }

    std::unique_ptr<AppHarness> app;
    // Kept by the fixture so the reports can be read after the composer has closed.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ComposerTest, SendHandsTheLinkOnOnceAndReportsSent) {
    present();
    app->tap("\x01Send");
    // The second tap comes before any waiting, while the first is still being dealt with. It must
    // not open a second link or cause a second report.
    app->tap("\x01Send");
    app->wait(1);
    EXPECT_EQ(listener->results, std::vector<MFMailComposeResult>{MFMailComposeResult::sent});
    EXPECT_FALSE(composerShown());
    ASSERT_EQ(app->backend().opened.size(), 1u);
    EXPECT_EQ(app->backend().opened[0].url,
              "mailto:support@velmoras.example.com?subject=Subject&body=Hello");
    EXPECT_EQ(app->dump()["log"]["mails"].asList()->size(), 1u);
}

TEST_F(ComposerTest, AMailProgramThatDoesNotStartIsAFailureWithItsReason) {
    app->backend().urlOpenerWorks = false;
    present();
    app->tap("\x01Send");
    app->wait(1);
    // Asserted, not just expected, because the next line reads the first error and needs it to
    // exist.
    ASSERT_EQ(listener->results, std::vector<MFMailComposeResult>{MFMailComposeResult::failed});
    EXPECT_TRUE(listener->errors[0].has_value());
    // A hand-over that failed is not logged as a mail.
    EXPECT_TRUE(app->dump()["log"]["mails"].asList()->empty());
}

TEST_F(ComposerTest, AMailTooLongForTheDesktopFailsWithoutStartingAnything) {
    // Sent without showing it: the sheet's text view is not what is under test.
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setMailComposeDelegate(listener);
    // None of these characters needs escaping, so the link is a little over 200000 characters
    // long.
    composer->setMessageBody(std::string(200000, 'x'), false);
    composer->send(Any());
    app->wait(1);
    EXPECT_EQ(listener->results, std::vector<MFMailComposeResult>{MFMailComposeResult::failed});
    // The length is judged before anything is handed to the desktop, so not even an attempt is
    // recorded.
    EXPECT_TRUE(app->backend().opened.empty());
}

TEST_F(ComposerTest, CancelAndEscapeBothReportCancelledAndTheDelegateCloses) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // Emptied for each round, so that one report is expected both times. The second round can
        // present again because the listener closed the first composer.
        listener->results.clear();
        present();
        // The label for Cancel is written as two literals because C is a hexadecimal digit: in one
        // literal it would be read as part of the \x01 escape. "Send" has no such trouble.
        if (escape)
            app->key("Escape");
        else
            app->tap(
                "\x01"
                "Cancel");
        app->wait(1);
        EXPECT_EQ(listener->results,
                  std::vector<MFMailComposeResult>{MFMailComposeResult::cancelled});
        EXPECT_FALSE(composerShown());
        EXPECT_TRUE(app->backend().opened.empty());
    }
}

TEST_F(ComposerTest, TheTypedBodyIsWhatIsSentAndTheTitleFollowsTheSubject) {
    auto composer = present("Hello");
    EXPECT_EQ(app->dump()["navigationBar"]["title"], Any(std::string("Subject")));
    // Tapping the body text puts the typing there. The checks below look for the X anywhere, since
    // where it lands in the text is not the point.
    app->tap("\x01Hello");
    app->key("X");
    const std::string body = *app->dump()["mailComposer"]["body"].asText();
    EXPECT_NE(body.find('X'), std::string::npos) << body;
    app->tap("\x01Send");
    app->wait(1);
    ASSERT_EQ(app->backend().opened.size(), 1u);
    EXPECT_NE(app->backend().opened[0].url.find("X"), std::string::npos);

    auto blank = present("");
    // Set while the composer is already on screen, so the title must follow a later change and
    // fall back to "New Message" for an empty subject.
    blank->setSubject("");
    EXPECT_EQ(app->dump()["navigationBar"]["title"], Any(std::string("New Message")));
}

TEST_F(ComposerTest, WithoutADelegateTheComposerClosesItself) {
    // No delegate is set, so nobody else is there to dismiss the composer after Cancel.
    auto composer = std::make_shared<MFMailComposeViewController>();
    app->topScreen()->present(composer, true);
    app->wait(1);
    app->tap(
        "\x01"
        "Cancel");
    app->wait(1);
    EXPECT_FALSE(composerShown());
}

TEST(ComposerAvailabilityTest, CanSendMailFollowsTheDesktop) {
    // Uses a harness of its own, because the fixture above has already switched mail on by the
    // time a test starts.
    AppHarness app;
    EXPECT_FALSE(MFMailComposeViewController::canSendMail()) << "no mail program unless told";
    app.mail(true);
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
}

}  // namespace
