// The document database and remote configuration clients: the offline bundle folder, a real
// host on 127.0.0.1, and every way a read can fail, each ending in exactly one completion on
// the main thread.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "hosted/CollectionReference.h"
#include "hosted/Firestore.h"
#include "hosted/HostedConfiguration.h"
#include "hosted/HostedTestSupport.h"
#include "hosted/HttpClient.h"
#include "hosted/HttpTransport.h"
#include "hosted/RemoteConfig.h"
#include "hosted/TestHttpServer.h"
#include "support/Printers.h"
#include "support/WithoutModule.h"

namespace {

// Sends requests through the document database and remote configuration clients and compares the
// answers with a table or a known reply. A fixture test configures HostedServices, starts a read
// or a fetch, then turns the run loop until the completion has filled a record. Where a host is
// needed, TestHttpServer runs hostReply, so the address placed in the configuration selects the
// outcome. Configuration is shared state behind static accessors, so it has to be set before the
// request it should affect. The tests outside the fixture check flag reading and the parsing of
// the configuration resource without sending a request.
const char* kThreeDocuments = R"({"documents": [
    {"id": "b", "fields": {"app_url": "https://example.com/b", "rank": 2, "live": true}},
    {"id": "a", "fields": {"app_url": "https://example.com/a", "rank": 1.5}},
    {"id": "c", "fields": {}}]})";

// Paths of the test host, by the reply each gives.
TestHttpServer::Response hostReply(const TestHttpServer::Request& r) {
    // rfind with a start of 0 can match at index 0 alone, which makes it a prefix test: "/rc"
    // matches "/rc" and "/rc/x" but not "/db/rc".
    auto starts = [&](const char* prefix) { return r.path.rfind(prefix, 0) == 0; };
    // The closing slash belongs to the prefix because the database client appends the collection
    // name to the address: "/db" with "BrandingHomePage" arrives as "/db/BrandingHomePage".
    if (starts("/db/")) return {200, kThreeDocuments};
    if (starts("/rc")) return {200, R"({"values": {"show_branding_image": true, "count": 3}})"};
    if (starts("/html/")) return {200, "<html>busy</html>"};
    // Valid JSON of the wrong shape, so the read must fail while interpreting the reply and not
    // while parsing it.
    if (starts("/shape/")) return {200, R"({"documents": 3})"};
    // One entry without "fields" fails the whole read, while the empty "fields" of document c
    // above is accepted as a document without data.
    if (starts("/nofields/")) return {200, R"({"documents": [{"id": "x"}]})"};
    if (starts("/novalues")) return {200, R"({"flags": {}})"};
    if (starts("/fail")) return {500, "{}"};
    // The third member keeps the host from answering, so the client's own time-out has to end the
    // request.
    if (starts("/silent")) return {0, "", true};
    return {404, "{}"};
}

}  // namespace

class HostedClientsTest : public HostedTest {
protected:
    // The starting status is one that no finished fetch in these tests is expected to report, so a
    // completion that never ran can't pass for a success or a failure.
    struct FetchAnswer {
        int calls = 0;
        RemoteConfigFetchStatus status = RemoteConfigFetchStatus::noFetchYet;
        std::optional<HostedError> error;
    };
    // A fetch with no expiry, waited for; null when no answer came in time.
    static std::shared_ptr<const FetchAnswer> fetchNow(RemoteConfig& rc) {
        // Shared with the completion, because fetchNow may give up and return while the fetch is
        // still under way; a late call then writes to a record that still exists.
        auto answer = std::make_shared<FetchAnswer>();
        rc.fetch(0, [answer](RemoteConfigFetchStatus status, std::optional<HostedError> e) {
            ++answer->calls;
            answer->status = status;
            answer->error = std::move(e);
        });
        // Callers must assert the returned pointer before reading through it, since a fetch that
        // wasn't answered in time gives null here and not an error record.
        if (!waitFor([&] { return answer->calls > 0; })) return nullptr;
        EXPECT_EQ(answer->calls, 1);
        return answer;
    }
};

TEST_F(HostedClientsTest, OfflineBundleFolderServesTheBrandingDocument) {
    ASSERT_TRUE(HostedServices::configure());
    // No host runs in this test. The resource's database address has become a file address, which
    // shows that the read below goes to a folder.
    EXPECT_EQ(HttpClient::schemeOf(HostedServices::configuration().databaseAddress), "file");
    ReadRecord read;
    Firestore::firestore()->collection("BrandingHomePage")->getDocuments(read.completion());
    EXPECT_EQ(read.calls, 0) << "the completion never runs inside the call";
    read.waitForCompletion();

    ASSERT_EQ(read.calls, 1);
    EXPECT_TRUE(read.allOnMainThread);
    ASSERT_FALSE(read.error) << read.error->localizedDescription();
    // Asserted and not just expected, because the next line indexes the first document.
    ASSERT_EQ(read.snapshot->count(), 1u);
    const AnyMap& data = read.snapshot->documents()[0].data();
    EXPECT_EQ(*data.at("app_url").asText(), "https://example.com/velmoras/more-games");
    // The banner picture ships in the bundle and is handed out as a loadable file address.
    auto picture = HostedConfiguration::pathOfFileURL(*data.at("image_url").asText());
    ASSERT_TRUE(picture) << *data.at("image_url").asText();
    EXPECT_TRUE(std::filesystem::is_regular_file(*picture)) << *picture;
}

TEST_F(HostedClientsTest, HostDocumentsKeepTheirOrderIdsAndValueKinds) {
    TestHttpServer host(hostReply);
    // The address ends in a slash here and has none in the failure table below. Both forms must
    // give a single slash before the collection name, as the recorded path shows.
    HostedServices::configure(configuration(host.url() + "/db/"));
    ReadRecord read;
    // The name holds a space and a slash to show how it is encoded: the space becomes %20, while
    // the slash stays a separator between path segments.
    Firestore::firestore()->collection("Branding Home/Page")->getDocuments(read.completion());
    read.waitForCompletion();

    ASSERT_EQ(read.calls, 1);
    ASSERT_FALSE(read.error) << read.error->localizedDescription();
    EXPECT_EQ(host.requests().at(0).path, "/db/Branding%20Home/Page");
    const auto& docs = read.snapshot->documents();
    ASSERT_EQ(docs.size(), 3u);
    // The order b, a, c is that of the reply. Sorting by id would give a, b, c, and sorting by
    // rank would put a (1.5) before b (2).
    EXPECT_EQ(docs[0].documentID(), "b");
    EXPECT_EQ(docs[1].documentID(), "a");
    EXPECT_EQ(docs[2].documentID(), "c");
    EXPECT_EQ(docs[0].data().at("rank"), Any(2));
    EXPECT_EQ(docs[0].data().at("live"), Any(true));
    EXPECT_EQ(docs[1].data().at("rank"), Any(1.5));
    EXPECT_TRUE(docs[2].data().empty());
}

TEST_F(HostedClientsTest, EveryFailedReadEndsInOneErrorOnTheMainThread) {
    TestHttpServer host(hostReply);
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort());
    struct Case {
        const char* what;
        std::string database;
        std::string collection;
        HostedError::Code code;
    };
    // Each row pairs an address and a collection with the error code they must give. "../secrets"
    // is aimed at a running host on purpose: a request that got through would be answered by
    // hostReply with a document list or a 404, neither of which gives badAddress, so the name
    // itself has to be refused. A missing offline folder counts as unreachable, just as a refusing
    // host does.
    const Case cases[] = {
        {"not configured", "", "BrandingHomePage", HostedError::Code::notConfigured},
        {"scheme we do not take", "ftp://127.0.0.1/db", "BrandingHomePage",
         HostedError::Code::badAddress},
        {"not an address", "nothing here", "BrandingHomePage", HostedError::Code::badAddress},
        {"path out of the folder", host.url() + "/db", "../secrets", HostedError::Code::badAddress},
        {"connection refused", refused, "BrandingHomePage", HostedError::Code::unreachable},
        {"host never answers", host.url() + "/silent", "BrandingHomePage",
         HostedError::Code::unreachable},
        {"missing offline folder", "file:///nonexistent/velmoras", "BrandingHomePage",
         HostedError::Code::unreachable},
        {"server error", host.url() + "/fail", "BrandingHomePage", HostedError::Code::badStatus},
        {"not JSON", host.url() + "/html", "BrandingHomePage", HostedError::Code::badReply},
        {"documents not a list", host.url() + "/shape", "BrandingHomePage",
         HostedError::Code::badReply},
        {"document without fields", host.url() + "/nofields", "BrandingHomePage",
         HostedError::Code::badReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the configuration of the previous row, so that a row which doesn't configure can't
        // inherit its address.
        HostedServices::reset();
        auto config = configuration(c.database);
        // Keeps the row whose host never answers short. The value is assigned to the struct
        // directly; read through fromJSON it would be raised to the lower bound of 0.5.
        config.timeoutSeconds = 0.3;
        // An empty address marks the row for a program that never configured, so the call is left
        // out rather than made with an empty string.
        if (!c.database.empty()) HostedServices::configure(config);
        ReadRecord read;
        Firestore::firestore()->collection(c.collection)->getDocuments(read.completion());
        // Holds for errors known without asking a host too, such as a bad scheme: they are also
        // delivered by a later turn of the run loop.
        EXPECT_EQ(read.calls, 0);
        read.waitForCompletion();
        EXPECT_EQ(read.calls, 1);
        EXPECT_TRUE(read.allOnMainThread);
        EXPECT_FALSE(read.snapshot);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->code, c.code) << read.error->localizedDescription();
        EXPECT_EQ(read.error->domain, "Firestore");
        EXPECT_FALSE(read.error->localizedDescription().empty());
    }
}

TEST_F(HostedClientsTest, FetchedValuesReadOnlyAfterActivation) {
    TestHttpServer host(hostReply);
    HostedServices::configure(configuration("", host.url() + "/rc"));
    auto& rc = RemoteConfig::remoteConfig();
    rc.setDefaults({{"show_branding_image", false}});
    EXPECT_FALSE(rc.configValue("show_branding_image").boolValue());
    // "count" has no default and hasn't been fetched, so its source is the static value;
    // "show_branding_image" already has a default to fall back on.
    EXPECT_EQ(rc.configValue("count").source(), RemoteConfigValue::Source::staticValue);

    auto fetched = fetchNow(rc);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, RemoteConfigFetchStatus::success);
    ASSERT_FALSE(fetched->error) << fetched->error->localizedDescription();
    EXPECT_FALSE(rc.configValue("show_branding_image").boolValue()) << "fetched, not yet active";
    // A successful fetch changes neither the value nor its source. The fetched set waits apart
    // until activate() puts it in force.
    EXPECT_EQ(rc.configValue("show_branding_image").source(),
              RemoteConfigValue::Source::defaultValue);

    std::vector<bool> changes;
    rc.activate([&](bool changed, std::optional<HostedError>) { changes.push_back(changed); });
    EXPECT_TRUE(changes.empty()) << "the completion never runs inside the call";
    // The values switch inside the activate() call, while the report of the switch waits for the
    // run loop. Code after the call may therefore read the new values at once.
    EXPECT_TRUE(rc.configValue("show_branding_image").boolValue());
    EXPECT_EQ(rc.configValue("count").value(), Any(3));
    // Nothing was fetched since the first activation, so this one must report false. The expected
    // list {true, false} also checks that the two completions arrive in call order.
    rc.activate([&](bool changed, std::optional<HostedError>) { changes.push_back(changed); });
    ASSERT_TRUE(waitFor([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Within the expiry the last fetch stands; with none, the host is asked again.
    int fetches = 1;
    rc.fetch(3600, [&](RemoteConfigFetchStatus, std::optional<HostedError>) { ++fetches; });
    ASSERT_TRUE(waitFor([&] { return fetches == 2; }));
    EXPECT_EQ(host.requestCount(), 1u);
    rc.fetch(0, [&](RemoteConfigFetchStatus, std::optional<HostedError>) { ++fetches; });
    ASSERT_TRUE(waitFor([&] { return fetches == 3; }));
    EXPECT_EQ(host.requestCount(), 2u);
}

TEST_F(HostedClientsTest, FailedFetchKeepsTheValuesInForce) {
    TestHttpServer host(hostReply);
    HostedServices::configure(configuration("", host.url() + "/rc"));
    auto& rc = RemoteConfig::remoteConfig();
    // The default is the opposite of the host's value, so a true read after a failure below can
    // come only from the values activated before it, and not from a fall back to the default.
    rc.setDefaults({{"show_branding_image", false}});
    bool active = false;
    // Activating from within the fetch completion is the usual order: the fetched values are ready
    // by the time it runs.
    rc.fetch(0, [&](RemoteConfigFetchStatus, std::optional<HostedError>) {
        rc.activate([&](bool, std::optional<HostedError>) { active = true; });
    });
    ASSERT_TRUE(waitFor([&] { return active; }));
    ASSERT_TRUE(rc.configValue("show_branding_image").boolValue());

    const std::string refused =
        "http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort());
    // The last address is wrapped in std::string because the loop's braced list needs one element
    // type, and the other entries are std::string already.
    for (const std::string& address : {host.url() + "/novalues", host.url() + "/html",
                                       host.url() + "/fail", refused, std::string("gopher://x")}) {
        SCOPED_TRACE(address);
        // No reset() here, so the remote configuration client goes on with the values activated
        // above while its address changes.
        HostedServices::configure(configuration("", address));
        auto fetched = fetchNow(rc);
        ASSERT_TRUE(fetched);
        EXPECT_EQ(fetched->status, RemoteConfigFetchStatus::failure);
        ASSERT_TRUE(fetched->error);
        EXPECT_EQ(fetched->error->domain, "RemoteConfig");
        // A null completion is accepted. The call shows that activating after a failed fetch
        // doesn't replace the values in force with an empty set.
        rc.activate(nullptr);
        EXPECT_TRUE(rc.configValue("show_branding_image").boolValue());
    }
}

TEST_F(HostedClientsTest, OfflineValuesFromTheBundleAndFromOverrides) {
    ASSERT_TRUE(HostedServices::configure());
    auto& rc = RemoteConfig::remoteConfig();
    bool done = false;
    rc.fetch(0, [&](RemoteConfigFetchStatus, std::optional<HostedError> e) {
        EXPECT_FALSE(e);
        rc.activate([&](bool, std::optional<HostedError>) { done = true; });
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    for (const char* key : {"show_branding_image", "PowerUser_PopUp"}) {
        // Values served from the bundle report the remote source although no host was asked, so
        // callers see no difference between the offline and the hosted path.
        EXPECT_EQ(rc.configValue(key).source(), RemoteConfigValue::Source::remote) << key;
        EXPECT_EQ(rc.configValue(key).value(), Any(false)) << key;
    }

    // The driver's way: overrides before the configuration call.
    HostedServices::reset();
    // The bundle says false for this flag, as the loop above checked, so the true read further
    // down proves that the override won.
    HostedServices::setOfflineRemoteValue("show_branding_image", true);
    // The second document holds a number where the first holds text, to show that the values are
    // handed out in the kind they were given.
    HostedServices::setOfflineDocuments(
        "BrandingHomePage", {AnyMap{{"app_url", "https://example.com/1"}}, AnyMap{{"app_url", 7}}});
    ASSERT_TRUE(HostedServices::configure());
    done = false;
    // rc was obtained before reset() and is used again here, so the test relies on the client
    // object staying in place when the services are reset.
    rc.fetch(0, [&](RemoteConfigFetchStatus, std::optional<HostedError>) {
        rc.activate([&](bool, std::optional<HostedError>) { done = true; });
    });
    ReadRecord read;
    Firestore::firestore()->collection("BrandingHomePage")->getDocuments(read.completion());
    ASSERT_TRUE(waitFor([&] { return done; }));
    read.waitForCompletion();
    EXPECT_TRUE(rc.configValue("show_branding_image").boolValue());
    EXPECT_EQ(rc.configValue("PowerUser_PopUp").source(), RemoteConfigValue::Source::remote)
        << "the bundle's other values are still served";
    ASSERT_TRUE(read.snapshot);
    ASSERT_EQ(read.snapshot->count(), 2u);
    // The maps passed in carry no id, so the first document is numbered from 1.
    EXPECT_EQ(read.snapshot->documents()[0].documentID(), "1");
    EXPECT_EQ(read.snapshot->documents()[0].data().at("app_url"), Any("https://example.com/1"));
    EXPECT_EQ(read.snapshot->documents()[1].data().at("app_url"), Any(7));
}

TEST(RemoteConfigValueTest, FlagReadingOfEachKind) {
    // Text counts as true for the words and the digit listed, and unknown text such as "maybe" as
    // false. A number is true when it isn't zero, so 0.5 must not be cut to 0 first. Null is
    // false, and so is a list, even one that holds true.
    const std::pair<Any, bool> cases[] = {
        {Any(true), true},
        {Any(false), false},
        {Any("true"), true},
        {Any("YES"), true},
        {Any("on"), true},
        {Any("1"), true},
        {Any("0"), false},
        {Any("maybe"), false},
        {Any(1), true},
        {Any(0), false},
        {Any(0.5), true},
        {Any(), false},
        {Any(AnyList{true}), false},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(RemoteConfigValue(value, RemoteConfigValue::Source::remote).boolValue(), expected)
            << value.toJSON();
    }
}

TEST(HostedConfigurationTest, ReadsTheResourceAndResolvesBundleAddresses) {
    std::string error;
    // "bundle:" is replaced by the folder given as second argument, and its space is escaped, so
    // "/opt/my games/bundle" becomes "/opt/my%20games/bundle". A null collector reads as an empty
    // address, and the absent connect time-out keeps its default of 5.
    auto config = HostedConfiguration::fromJSON(
        R"({"database": "bundle:hosted/db", "remoteConfig": "https://rc.example.com/v",
            "collector": null, "timeoutSeconds": 3})",
        "/opt/my games/bundle", error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->databaseAddress, "file:///opt/my%20games/bundle/hosted/db");
    // The way back must undo the escaping, because the result is a path for the file system and
    // not an address.
    EXPECT_EQ(HostedConfiguration::pathOfFileURL(config->databaseAddress),
              "/opt/my games/bundle/hosted/db");
    EXPECT_EQ(config->remoteConfigAddress, "https://rc.example.com/v");
    EXPECT_EQ(config->collectorAddress, "");
    EXPECT_EQ(config->timeoutSeconds, 3);
    EXPECT_EQ(config->connectTimeoutSeconds, 5);

    // These are refused outright: a root that isn't an object, values of the wrong type, text that
    // breaks off, and 1e999, which is beyond the range of a double. A number that is finite but
    // too large, such as 1e16, is brought into range instead, as the next test shows.
    for (const char* bad : {"[]", "{\"database\": 4}", "{\"timeoutSeconds\": \"5\"}", "{",
                            "{\"timeoutSeconds\": 1e999}"}) {
        EXPECT_FALSE(HostedConfiguration::fromJSON(bad, "/b", error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostedConfigurationTest, NumbersOutsideTheirRangeAreBroughtIntoItWithAConsoleLine) {
    struct Case {
        const char* json;
        // A pointer to member lets one table cover three different fields; the check applies it to
        // the parsed configuration.
        double HostedConfiguration::*field;
        double expected;
        bool said;
    };
    // The bounds that show here are 0.5 to 600 for the time-out, at most 60 for connecting and 1
    // to 3600 for the retry delay. 42 lies inside its range, so it passes unchanged and without a
    // console line.
    const std::vector<Case> cases = {
        {R"({"timeoutSeconds": 1e16})", &HostedConfiguration::timeoutSeconds, 600, true},
        {R"({"timeoutSeconds": 0})", &HostedConfiguration::timeoutSeconds, 0.5, true},
        {R"({"timeoutSeconds": -3})", &HostedConfiguration::timeoutSeconds, 0.5, true},
        {R"({"timeoutSeconds": 42})", &HostedConfiguration::timeoutSeconds, 42, false},
        {R"({"connectTimeoutSeconds": 1e300})", &HostedConfiguration::connectTimeoutSeconds, 60,
         true},
        {R"({"retryDelaySeconds": 1e300})", &HostedConfiguration::retryDelaySeconds, 3600, true},
        {R"({"retryDelaySeconds": 0.001})", &HostedConfiguration::retryDelaySeconds, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The line count below has to belong to this row alone.
        Console::clear();
        std::string error;
        auto config = HostedConfiguration::fromJSON(c.json, "/b", error);
        ASSERT_TRUE(config) << error;
        EXPECT_EQ((*config).*c.field, c.expected);
        ASSERT_EQ(Console::lines().size(), c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_NE(Console::lines()[0].line.find("outside"), std::string::npos);
        }
    }
}

TEST_F(HostedClientsTest, MissingConfigurationResourceLeavesTheClientsAnsweringWithErrors) {
    auto folder = freshFolder("empty-bundle");
    Bundle::setMainBundlePath(folder);
    EXPECT_FALSE(HostedServices::configure());
    ReadRecord read;
    Firestore::firestore()->collection("BrandingHomePage")->getDocuments(read.completion());
    read.waitForCompletion();
    // Put back before the assertions, since a failing ASSERT leaves the test at once and later
    // tests in the same process would then look in the empty folder.
    Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->code, HostedError::Code::notConfigured);
}

// Without the network module the program is offline: what the bundle and the data folder hold
// is still read, under the same cap, and a host is out of reach, with one console line.
TEST_F(HostedClientsTest, WithoutTheNetworkModuleTheOfflinePathStillWorks) {
    // Takes the module away for as long as this object lives, which is up to the end of the test.
    WithoutModule withoutNetwork(HttpTransport::module());
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "replies";
    std::filesystem::create_directories(folder);
    Console::clear();

    ASSERT_TRUE(HostedServices::configure());
    ReadRecord read;
    Firestore::firestore()->collection("BrandingHomePage")->getDocuments(read.completion());
    read.waitForCompletion();
    ASSERT_EQ(read.calls, 1);
    ASSERT_FALSE(read.error) << read.error->localizedDescription();
    EXPECT_EQ(read.snapshot->count(), 1u);

    const std::string file = (folder / "reply.json").string();
    // The stream is a temporary, closed at the end of this statement, so the 100 bytes are in the
    // file before a request reads it.
    std::ofstream(file) << std::string(100, 'x');
    const std::string fileAddress = HostedConfiguration::fileURL(file);
    struct Case {
        std::string url;
        size_t cap;
        bool succeeds, tooLarge;
        const char* error;  // part of the transport error
    };
    // A cap of 0 means no cap, as the first row shows. A cap of 100 admits the 100 bytes exactly,
    // and 99 refuses them for the one byte too many.
    const Case cases[] = {
        {fileAddress, 0, true, false, ""},
        {fileAddress, 100, true, false, ""},
        {fileAddress, 99, false, true, "larger than the limit of 99 bytes"},
        {HostedConfiguration::fileURL((folder / "absent.json").string()), 0, false, false,
         "cannot read the file"},
        {"https://example.com/rc", 0, false, false, "no network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " cap " + std::to_string(c.cap));
        HttpRequest request;
        request.url = c.url;
        request.maxBodyBytes = c.cap;
        // perform() returns the response itself, so this part needs no run loop.
        HttpResponse response = HttpClient::shared().perform(request);
        EXPECT_EQ(response.succeeded(), c.succeeds);
        EXPECT_EQ(response.bodyTooLarge, c.tooLarge);
        if (c.succeeds) {
            EXPECT_EQ(response.body, std::string(100, 'x'));
        } else {
            ASSERT_TRUE(response.transportError);
            EXPECT_NE(response.transportError->find(c.error), std::string::npos)
                << *response.transportError;
            // A body over the cap is dropped as a whole: the caller never gets the first 99 bytes
            // as if they were the reply.
            EXPECT_TRUE(response.body.empty());
        }
    }
    // The comparison adds 1 for each line that begins with the text. The total covers the offline
    // read and the five requests together, so a message repeated per request would fail here.
    int moduleLines = 0;
    for (const auto& line : Console::lines())
        moduleLines += line.line.rfind("The network module could not be loaded", 0) == 0;
    EXPECT_EQ(moduleLines, 1);
}
