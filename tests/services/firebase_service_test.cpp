// The gateway: the branding read and its console line, the remote defaults and the launch
// fetch, and the events going out by their exact names with empty parameter maps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Console.h"
#include "hosted/Analytics.h"
#include "hosted/HostedTestSupport.h"
#include "hosted/RemoteConfig.h"
#include "hosted/TestHttpServer.h"
#include "services/FirebaseService.h"

namespace {
// The printed line is this prefix followed directly by the error's description, so the trailing
// space counts.
const std::string kErrorLinePrefix = "Error While Fetching the All Locations From Firebase :- ";

std::vector<std::string> consoleLines() {
    std::vector<std::string> lines;
    for (const auto& line : Console::lines()) lines.push_back(line.line);
    return lines;
}
}  // namespace

class FirebaseServiceTest : public HostedTest {
protected:
    // The base class goes first and the console is cleared after it, so that lines printed during
    // its set-up do not count in tests that expect an exact list.
    void SetUp() override {
        HostedTest::SetUp();
        Console::clear();
    }
};

TEST_F(FirebaseServiceTest, BrandingReadFromTheOfflineFolderKeepsOneDatabaseHandle) {
    ASSERT_TRUE(HostedServices::configure());
    auto& service = FirebaseService::shared();
    ReadRecord read;
    service.fetchBranding(read.completion());
    // Read before the completion arrives: the call itself creates the handle, and the second fetch
    // below must find the same one.
    auto handle = service.db;
    ASSERT_TRUE(handle);
    read.waitForCompletion();
    ASSERT_EQ(read.calls, 1);
    EXPECT_TRUE(read.allOnMainThread);
    ASSERT_TRUE(read.snapshot);
    // at() throws when there is no document, which fails the test instead of reading past the end.
    const auto& data = read.snapshot->documents().at(0).data();
    EXPECT_TRUE(data.count("app_url") && data.count("image_url"));

    ReadRecord again;
    service.fetchBranding(again.completion());
    again.waitForCompletion();
    EXPECT_EQ(service.db, handle);
    EXPECT_EQ(again.calls, 1);
    EXPECT_TRUE(consoleLines().empty());
}

TEST_F(FirebaseServiceTest, FailedBrandingReadPrintsOneLineAndHandsTheErrorOn) {
    // The host answers with status 200, so the request succeeds and it is the body, which is not
    // JSON, that makes the read fail.
    TestHttpServer host([](const TestHttpServer::Request&) {
        return TestHttpServer::Response{200, "not json"};
    });
    HostedServices::configure(configuration(host.url()));
    ReadRecord read;
    FirebaseService::shared().fetchBranding(read.completion());
    read.waitForCompletion();
    ASSERT_EQ(read.calls, 1);
    EXPECT_FALSE(read.snapshot);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(consoleLines(),
              std::vector<std::string>{kErrorLinePrefix + read.error->localizedDescription()});

    // No completion given: the line is still printed, and nothing else happens.
    FirebaseService::shared().fetchBranding(nullptr);
    // There is no completion to wait for, so the printed line is the sign that the read has ended.
    // Two lines means one from each of the two failed reads.
    ASSERT_TRUE(waitFor([] { return Console::lines().size() == 2; }));
}

TEST_F(FirebaseServiceTest, SnapshotHandlingOfTheOddOutcomes) {
    auto& service = FirebaseService::shared();
    ReadRecord neither;
    // The handler is called directly, with no host involved, and has done its work when it
    // returns, so nothing needs waiting for.
    service.handleSnapshot(neither.completion(), nullptr, std::nullopt);
    EXPECT_EQ(neither.calls, 0) << "neither result nor error: the caller hears nothing";

    ReadRecord empty;
    auto nothingFound = std::make_shared<QuerySnapshot>(std::vector<QueryDocumentSnapshot>{});
    service.handleSnapshot(empty.completion(), nothingFound, std::nullopt);
    EXPECT_EQ(empty.calls, 1);
    EXPECT_EQ(empty.snapshot, nothingFound);

    ReadRecord both;
    HostedError odd{"Firestore", HostedError::Code::badReply, "odd"};
    // With both a result and an error, the caller gets both and no line is printed. The console
    // line is for an error that comes without a result.
    service.handleSnapshot(both.completion(), nothingFound, odd);
    EXPECT_EQ(both.calls, 1);
    EXPECT_EQ(both.snapshot, nothingFound);
    ASSERT_TRUE(both.error);
    EXPECT_TRUE(consoleLines().empty()) << "a result with an error is not a failed read";
}

TEST_F(FirebaseServiceTest, FlagsReadFalseUntilTheLaunchFetchIsActivated) {
    // The offline values are put in place before configure(), so they are there when the launch
    // fetch asks for them.
    HostedServices::setOfflineRemoteValue(FirebaseService::showBrandingImageKey, true);
    HostedServices::setOfflineRemoteValue(FirebaseService::powerUserPopUpKey, true);
    ASSERT_TRUE(HostedServices::configure());
    auto& service = FirebaseService::shared();
    // The flags are read below by their literal names, while the values were set through the
    // constants, so a changed constant makes the test fail.
    auto flag = [](const char* key) {
        return RemoteConfig::remoteConfig().configValue(key).boolValue();
    };
    service.setRemoteConfigDefaults();
    service.fetchRemoteConfig();
    // The fetch is still under way here, so the defaults answer.
    EXPECT_FALSE(flag("show_branding_image"));
    EXPECT_FALSE(flag("PowerUser_PopUp"));
    ASSERT_TRUE(waitFor([&] { return flag("show_branding_image") && flag("PowerUser_PopUp"); }));
    EXPECT_TRUE(consoleLines().empty());
}

TEST_F(FirebaseServiceTest, FailedLaunchFetchLeavesTheDefaultsSilently) {
    // A port that refuses connections, so the fetch fails without any reply, unlike the branding
    // test, where a reply comes but cannot be read.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort());
    HostedServices::configure(configuration("", refused));
    FirebaseService::shared().setRemoteConfigDefaults();
    FirebaseService::shared().fetchRemoteConfig();
    // The wait is on the fetch status because the flags are false both before and after a failed
    // fetch and could not tell when it has ended.
    ASSERT_TRUE(waitFor([] {
        return RemoteConfig::remoteConfig().lastFetchStatus() == RemoteConfigFetchStatus::failure;
    }));
    // Lets whatever the failed fetch still has queued run first, so that a late console line would
    // be caught below.
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(RemoteConfig::remoteConfig().configValue("show_branding_image").boolValue());
    EXPECT_FALSE(RemoteConfig::remoteConfig().configValue("PowerUser_PopUp").boolValue());
    EXPECT_TRUE(consoleLines().empty());
}

TEST_F(FirebaseServiceTest, EveryEventGoesOutByItsExactNameWithAnEmptyMap) {
    HostedServices::configure(configuration(""));
    // Written out by hand on purpose: comparing the constants with themselves would prove nothing
    // about the names. The order must match that of AnalyticsEvents::all.
    const std::vector<std::string> expected = {
        "started_game",   "times_up",         "correct_answer",   "pass_answer",
        "start_button",   "New_Game_Started", "help_us_clicked",  "Exited_Popup",
        "Clicked_Popup",  "deletingapp_icon", "feedbackapp_icon", "PowerUser_Review",
        "PowerUser_Close"};
    for (const char* name : AnalyticsEvents::all) FirebaseService::logEvent(name);
    // This call passes a parameter, and the loop below still expects an empty map, so parameters
    // are dropped on the way out. It is the fourteenth event after the thirteen listed.
    FirebaseService::logEvent(AnalyticsEvents::startedGame, {{"ignored", 1}});
    const auto& logged = Analytics::loggedEvents();
    ASSERT_EQ(logged.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(logged[i].name, expected[i]);
    for (const auto& event : logged) EXPECT_TRUE(event.parameters.empty()) << event.name;
    // The events are still waiting in the queue at this point, the extra one included.
    EXPECT_EQ(Analytics::shared().queuedCount(), expected.size() + 1);
}
