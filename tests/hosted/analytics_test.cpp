// The analytics reporter: events are on disk before logEvent returns, survive a restart, and
// reach the collector exactly once, also when deliveries fail or events arrive mid-delivery.

#include "hosted/Analytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/FileSystem.h"
#include "hosted/HostedTestSupport.h"
#include "hosted/TestHttpServer.h"

namespace {

// Counts what the collector accepted; can refuse the first deliveries or hold the first one.
class Collector {
public:
    // A plain int that the server's threads read, so set it before the server is started.
    int failFirst = 0;
    std::atomic<bool> holdFirst{false};
    std::atomic<bool> release{false};

    TestHttpServer::Handler handler() {
        return [this](const TestHttpServer::Request& request) -> TestHttpServer::Response {
            // Refused requests are numbered too: with failFirst at 2, requests 0 and 1 get a 500
            // and request 2 is the first accepted.
            int index = received_++;
            if (index == 0 && holdFirst) {
                // Gives up after 500 rounds of 10 ms, about 5 seconds, so that a test that fails
                // before setting release does not hang in the server's destructor, which joins
                // this thread.
                for (int i = 0; i < 500 && !release; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            if (index < failFirst) return {500, "{}"};
            auto body = Any::fromJSON(request.body);
            // Locked only after the hold, so a test can still call batches() or acceptedEvents()
            // while the first delivery waits.
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(body.value_or(Any()));
            return {204, ""};
        };
    }
    // The accepted batches, as lists of event names.
    std::vector<std::vector<std::string>> batches() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::vector<std::string>> out;
        for (const auto& body : bodies_) {
            out.emplace_back();
            const Any events = body["events"];
            for (const auto& event : *events.asList())
                out.back().push_back(*event["name"].asText());
        }
        return out;
    }
    // Flattens the batches in the order they were accepted, for tests that don't care how events
    // were grouped.
    std::vector<Any> acceptedEvents() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Any> out;
        for (const auto& body : bodies_) {
            const Any events = body["events"];
            for (const auto& event : *events.asList()) out.push_back(event);
        }
        return out;
    }
    Any firstBody() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_.empty() ? Any() : bodies_[0];
    }

private:
    std::atomic<int> received_{0};
    mutable std::mutex mutex_;
    std::vector<Any> bodies_;
};

// The short retry delay lets several failed deliveries and their retries fit within the 5 seconds
// waitFor() allows by default.
Analytics::Options options(const std::string& folder, const std::string& collector) {
    Analytics::Options o;
    o.folder = folder;
    o.collectorAddress = collector;
    o.projectId = "velmoras-test";
    o.appVersion = "9.8.7";
    o.connectTimeoutSeconds = 2;
    o.timeoutSeconds = 5;
    o.retryDelaySeconds = 0.02;
    return o;
}

// The set folds repeats together: ids a, b, a leave 2 entries for 3 events, and the sizes differ.
void expectUniqueIds(const std::vector<Any>& events) {
    std::set<std::string> ids;
    for (const auto& event : events) ids.insert(*event["id"].asText());
    EXPECT_EQ(ids.size(), events.size()) << "an event reached the collector twice";
}

}  // namespace

// Adds nothing to the fixture but a suite name of its own, which freshFolder() uses in its paths.
class AnalyticsTest : public HostedTest {};

// Three reporters use the same folder one after the other, each destroyed before the next starts,
// so only the files carry anything over.
TEST_F(AnalyticsTest, QueueSurvivesARestartAndEachEventReachesTheCollectorOnce) {
    const auto folder = freshFolder("queue");
    {
        Analytics offline(options(folder, ""));
        offline.log("started_game", {});
        offline.log("correct_answer", {{"card", "Cat"}, {"round", 2}});
        offline.log("times_up", {});
        EXPECT_EQ(offline.queuedCount(), 3u);
    }
    Collector collector;
    TestHttpServer host(collector.handler());
    {
        Analytics online(options(folder, host.url()));
        ASSERT_TRUE(waitFor([&] { return collector.acceptedEvents().size() == 3; }));
        // A separate wait, because the collector stores a batch before its answer goes out; the
        // reporter can only clear its queue after that.
        ASSERT_TRUE(waitFor([&] { return online.queuedCount() == 0; }));
    }
    {
        // A later start sends only what is new.
        Analytics again(options(folder, host.url()));
        again.log("pass_answer", {});
        ASSERT_TRUE(waitFor([&] { return collector.acceptedEvents().size() == 4; }));
    }
    using Names = std::vector<std::string>;
    // Comparing whole batches shows more than a count would: the second holds pass_answer alone,
    // so the restart sent nothing again.
    EXPECT_EQ(
        collector.batches(),
        (std::vector<Names>{{"started_game", "correct_answer", "times_up"}, {"pass_answer"}}));
    auto events = collector.acceptedEvents();
    expectUniqueIds(events);
    EXPECT_EQ(events[1]["parameters"], Any(AnyMap{{"card", "Cat"}, {"round", 2}}));
    EXPECT_TRUE(events[0]["timestamp"].isReal());
    EXPECT_EQ(collector.firstBody()["appVersion"], Any("9.8.7"));
    EXPECT_EQ(collector.firstBody()["project"], Any("velmoras-test"));
    EXPECT_EQ(host.requests().at(0).path, "/events");
}

TEST_F(AnalyticsTest, FailedDeliveriesKeepTheEventsForLater) {
    const auto folder = freshFolder("queue");
    {
        // Nothing listens on this port, so the reporter goes away with both events undelivered,
        // and the next one has to find them on disk.
        Analytics unreachable(
            options(folder, "http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort())));
        unreachable.log("start_button", {});
        unreachable.log("started_game", {});
    }
    EXPECT_EQ(Analytics(options(folder, "")).queuedCount(), 2u);

    Collector collector;
    collector.failFirst = 2;
    TestHttpServer host(collector.handler());
    Analytics flaky(options(folder, host.url()));
    ASSERT_TRUE(waitFor([&] { return collector.acceptedEvents().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return flaky.queuedCount() == 0; }));
    // Both events travel in one batch, so the answers are 500, 500 and 204; more requests would
    // mean a needless delivery.
    EXPECT_EQ(host.requestCount(), 3u) << "two refused deliveries, then one accepted";
    expectUniqueIds(collector.acceptedEvents());
}

TEST_F(AnalyticsTest, EventsLoggedDuringADeliveryAreNotDroppedWithIt) {
    Collector collector;
    collector.holdFirst = true;
    TestHttpServer host(collector.handler());
    Analytics analytics(options(freshFolder("queue"), host.url()));
    analytics.log("correct_answer", {});
    // The server counts a request once its body is read, so by now the first batch is fixed and
    // cannot take in the next event.
    ASSERT_TRUE(waitFor([&] { return host.requestCount() == 1; }));
    analytics.log("pass_answer", {});  // while the first batch waits for its answer
    collector.release = true;
    ASSERT_TRUE(waitFor([&] { return collector.acceptedEvents().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return analytics.queuedCount() == 0; }));
    using Names = std::vector<std::string>;
    // Two batches prove that the second event was logged too late for the first delivery and yet
    // was not cleared along with it.
    EXPECT_EQ(collector.batches(), (std::vector<Names>{{"correct_answer"}, {"pass_answer"}}));
}

TEST_F(AnalyticsTest, ATornLastLineFromACrashDoesNotSwallowTheNextEvent) {
    const auto folder = freshFolder("queue");
    // The second record breaks off inside its name and has no line break. An event appended
    // directly to it would share its line and be unreadable as well.
    ASSERT_TRUE(FileSystem::writeFileAtomically(
        Analytics::queuePath(folder),
        "{\"id\":\"old-1\",\"name\":\"started_game\",\"parameters\":{},\"timestamp\":1}\n"
        "{\"id\":\"old-2\",\"na"));
    {
        Analytics analytics(options(folder, ""));
        analytics.log("times_up", {});
        // The whole old record and the new event count; the torn one does not.
        EXPECT_EQ(analytics.queuedCount(), 2u);
    }
    Collector collector;
    TestHttpServer host(collector.handler());
    Analytics analytics(options(folder, host.url()));
    ASSERT_TRUE(waitFor([&] { return collector.acceptedEvents().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return analytics.queuedCount() == 0; }));
    using Names = std::vector<std::string>;
    EXPECT_EQ(collector.batches(), (std::vector<Names>{{"started_game", "times_up"}}));
    EXPECT_EQ(Analytics(options(folder, "")).queuedCount(), 0u) << "the torn line is not kept";
}

TEST_F(AnalyticsTest, LogEventKeepsTheEventsLogAndQueuesInTheConfiguredDataFolder) {
    auto config = configuration("");
    HostedServices::configure(config);
    // SetUp() reset the loop, so this puts its clock at 2.5, the time expected of the first event
    // below.
    RunLoop::main().advance(2.5);
    Analytics::logEvent("Clicked_Popup", {});
    Analytics::logEvent("Exited_Popup", {{"why", "test"}});
    ASSERT_EQ(Analytics::loggedEvents().size(), 2u);
    EXPECT_EQ(Analytics::loggedEvents()[0].time, 2.5);
    EXPECT_EQ(Analytics::loggedEvents()[0].name, "Clicked_Popup");
    EXPECT_EQ(Analytics::loggedEvents()[1].parameters, (AnyMap{{"why", "test"}}));
    // A second reporter on the configured folder counts what logEvent() left on disk, apart from
    // the in-memory list checked above.
    EXPECT_EQ(Analytics(options(config.dataFolder, "")).queuedCount(), 2u);
}

TEST_F(AnalyticsTest, PastItsBoundTheQueueKeepsTheNewestEventsAndSaysHowManyWent) {
    const auto folder = freshFolder("queue");
    auto o = options(folder, "");
    o.maxQueueBytes = 8 * 1024;
    o.trimmedQueueBytes = 4 * 1024;
    ::testing::internal::CaptureStderr();
    {
        Analytics analytics(o);
        // In the line format of the torn-line test, such an event takes over 60 bytes, so 400 of
        // them come to some 24 KB, about three times the bound.
        for (int i = 0; i < 400; ++i) analytics.log("numbered", {{"i", i}});
        ASSERT_TRUE(waitFor([&] {
            return std::filesystem::file_size(Analytics::queuePath(folder)) <= o.maxQueueBytes;
        }));
    }
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("oldest events were dropped"), std::string::npos) << said;

    // What is left is the newest run of events, none torn, ending with the last one logged.
    Collector collector;
    TestHttpServer host(collector.handler());
    Analytics online(options(folder, host.url()));
    // An event is stored by the collector before it leaves the queue, so at zero acceptedEvents()
    // is complete, however many batches it took.
    ASSERT_TRUE(waitFor([&] { return online.queuedCount() == 0; }));
    auto events = collector.acceptedEvents();
    ASSERT_GT(events.size(), 10u);
    ASSERT_LT(events.size(), 400u);
    // If 100 events are left, the first must be number 300 and the last 399; a gap, a repeat or a
    // swap fails at its index.
    for (size_t k = 0; k < events.size(); ++k)
        EXPECT_EQ(events[k]["parameters"]["i"], Any(static_cast<int>(400 - events.size() + k)));
}

TEST_F(AnalyticsTest, AMarkOfAReplacedQueueSendsAgainRatherThanSkipping) {
    const auto folder = freshFolder("queue");
    const std::string queue = Analytics::queuePath(folder);
    // The ids used below are equally long, so all these lines are too, and byte offsets in one
    // queue fall on line ends in another.
    auto line = [](const std::string& id) {
        return "{\"id\":\"" + id + "\",\"name\":\"n\",\"parameters\":{},\"timestamp\":1}\n";
    };
    ASSERT_TRUE(FileSystem::writeFileAtomically(queue, line("a-1") + line("a-2")));
    {
        Collector collector;
        TestHttpServer host(collector.handler());
        auto o = options(folder, host.url());
        // Makes the two events go out as two deliveries.
        o.batchSize = 1;
        Analytics analytics(o);
        ASSERT_TRUE(waitFor([&] { return analytics.queuedCount() == 0; }));
    }
    // A compaction killed before it wrote its mark leaves the mark of the old file, and the new
    // file may even get the old one's inode number back: its events are all still to be sent.
    std::string mark;
    // The text itself is not compared; this only makes sure that a mark was left for the next
    // steps.
    ASSERT_TRUE(FileSystem::readFile(Analytics::markPath(folder), mark));
    // The first two lines of each new queue are as long as the whole old one. A mark trusted for
    // its offset alone would skip them and count 1 instead of 3. The second queue also reuses ids
    // already sent.
    for (const std::string& replaced :
         {line("b-1") + line("b-2") + line("b-3"), line("a-2") + line("a-1") + line("b-3")}) {
        ASSERT_TRUE(FileSystem::writeFileAtomically(queue, replaced));
        EXPECT_EQ(Analytics(options(folder, "")).queuedCount(), 3u) << replaced;
    }
    // A mark past the end, or one that is no mark, is as good as none.
    for (const std::string garbage : {"999999999 999999999\n", "garbage", ""}) {
        // The queue is still the last one written above, so all three of its events must count
        // again.
        ASSERT_TRUE(FileSystem::writeFileAtomically(Analytics::markPath(folder), garbage));
        EXPECT_EQ(Analytics(options(folder, "")).queuedCount(), 3u) << garbage;
    }
}
