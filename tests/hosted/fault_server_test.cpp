// The hosted clients against a host that misbehaves in every way we know of: each request ends
// in exactly one completion, on the main thread, the run loop never stalls waiting for it, and a
// host that sends without end costs no more memory than the client's cap.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "hosted/CollectionReference.h"
#include "hosted/FaultServer.h"
#include "hosted/Firestore.h"
#include "hosted/HostedTestSupport.h"
#include "hosted/RemoteConfig.h"
#include "hosted/TestHttpServer.h"
#include "support/Printers.h"

// The sanitizer's own count of live heap bytes; absent from a build without it.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

size_t heapBytes() {
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : 0;
}

struct Watch {
    double longestTurnSeconds = 0;
    size_t heapGrowth = 0;
};

// Runs the loop until done(); measures the longest stretch between two turns and the heap.
Watch runWatching(const std::function<bool()>& done, double seconds = 8) {
    Watch watch;
    const size_t heapAtStart = heapBytes();
    auto last = std::chrono::steady_clock::now();
    RunLoop::main().runUntil(
        [&] {
            auto now = std::chrono::steady_clock::now();
            watch.longestTurnSeconds = std::max(watch.longestTurnSeconds,
                                                std::chrono::duration<double>(now - last).count());
            last = now;
            // One sample: reading the heap twice lets the two readings straddle the start.
            const size_t heap = heapBytes();
            watch.heapGrowth = std::max(watch.heapGrowth, heap - std::min(heap, heapAtStart));
            return done();
        },
        seconds);
    // A late second completion would show up here.
    RunLoop::main().runUntil([] { return false; }, 0.1);
    return watch;
}

struct FetchRecord {
    int calls = 0;
    RemoteConfigFetchStatus status = RemoteConfigFetchStatus::noFetchYet;
    std::optional<HostedError> error;
};

class FaultServerTest : public HostedTest {
protected:
    // Both clients at once against one address; the configuration's time-out is one second.
    void fetchBoth(const std::string& address, FetchRecord& fetch, ReadRecord& read) {
        auto config = configuration(address, address);
        config.timeoutSeconds = 1;
        config.connectTimeoutSeconds = 1;
        HostedServices::configure(config);
        RemoteConfig::remoteConfig().fetch(
            0, [&fetch](RemoteConfigFetchStatus s, std::optional<HostedError> e) {
                ++fetch.calls;
                fetch.status = s;
                fetch.error = e;
            });
        Firestore::firestore()->collection("BrandingHomePage")->getDocuments(read.completion());
    }
};

TEST_F(FaultServerTest, EveryFaultEndsInOneCompletionWithoutStallingTheLoop) {
    using Code = HostedError::Code;
    struct Case {
        std::string fault;
        std::optional<Code> expected;  // none: the reply is good
        std::string said;              // part of the error's description
    };
    FaultServer server;
    FaultServer resetting(true);
    const std::vector<Case> cases = {
        {"refuse", Code::unreachable, "could not be read"},
        {"500", Code::badStatus, "status 500"},
        {"garbage", Code::badReply, "syntax error"},
        {"reset", Code::unreachable, "could not be read"},
        {"short", Code::unreachable, "could not be read"},
        {"drip", std::nullopt, ""},
        {"silent", Code::unreachable, "could not be read"},
        {"huge", Code::badReply, "larger than the limit"},
        {"deep", Code::badReply, "nested deeper than 256 levels"},
        {"redirect", Code::badAddress, "could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string address =
            c.fault == "refuse"
                ? "http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort())
            : c.fault == "reset" ? resetting.url(c.fault)
                                 : server.url(c.fault);
        FetchRecord fetch;
        ReadRecord read;
        const size_t sentBefore = server.bytesSent();
        fetchBoth(address, fetch, read);
        Watch watch = runWatching([&] { return fetch.calls > 0 && read.calls > 0; });

        EXPECT_EQ(fetch.calls, 1);
        EXPECT_EQ(read.calls, 1);
        EXPECT_LT(watch.longestTurnSeconds, 0.05);
        if (!c.expected) {
            EXPECT_FALSE(fetch.error);
            EXPECT_EQ(fetch.status, RemoteConfigFetchStatus::success);
            EXPECT_TRUE(read.snapshot);
            continue;
        }
        ASSERT_TRUE(fetch.error);
        ASSERT_TRUE(read.error);
        if (c.fault != "redirect") {  // libcurl's word for a refused redirect varies
            EXPECT_EQ(fetch.error->code, *c.expected) << fetch.error->description;
            EXPECT_EQ(read.error->code, *c.expected) << read.error->description;
        }
        EXPECT_NE(fetch.error->description.find(c.said), std::string::npos)
            << fetch.error->description;
        EXPECT_NE(read.error->description.find(c.said), std::string::npos)
            << read.error->description;
        EXPECT_FALSE(read.snapshot);
        if (c.fault == "huge") {
            // Stopped at the cap, give or take what the sockets' buffers held.
            const size_t caps = RemoteConfig::maxReplyBytes + CollectionReference::maxReplyBytes;
            EXPECT_LT(server.bytesSent() - sentBefore, caps + 16u * 1024 * 1024);
            EXPECT_LT(watch.heapGrowth, caps * 3);
        }
    }
}

TEST_F(FaultServerTest, FourEndlessRepliesAtOnceCostNoMoreThanTheirCaps) {
    FaultServer server;
    auto config = configuration(server.url("huge"), server.url("huge"));
    HostedServices::configure(config);
    std::vector<ReadRecord> reads(4);
    for (auto& read : reads)
        Firestore::firestore()->collection("BrandingHomePage")->getDocuments(read.completion());
    Watch watch = runWatching([&] {
        return std::all_of(reads.begin(), reads.end(),
                           [](const ReadRecord& r) { return r.calls > 0; });
    });
    for (const auto& read : reads) {
        EXPECT_EQ(read.calls, 1);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->code, HostedError::Code::badReply);
    }
    EXPECT_LT(watch.heapGrowth, 4 * CollectionReference::maxReplyBytes * 2);
    EXPECT_LT(server.bytesSent(), 4 * CollectionReference::maxReplyBytes + 32u * 1024 * 1024);
}

// A reply just under the cap is read; one byte more is refused.
TEST_F(FaultServerTest, TheCapIsExactAndPerRequest) {
    const std::string body = R"({"values": {"k": ")" + std::string(1000, 'x') + "\"}}";
    TestHttpServer host([&](const TestHttpServer::Request&) {
        return TestHttpServer::Response{200, body};
    });
    for (size_t cap : {body.size(), body.size() - 1}) {
        HttpRequest request;
        request.url = host.url() + "/config";
        request.maxBodyBytes = cap;
        HttpResponse response = HttpClient::shared().perform(request);
        EXPECT_EQ(response.succeeded(), cap == body.size());
        EXPECT_EQ(response.bodyTooLarge, cap < body.size());
        EXPECT_LE(response.body.size(), cap);
    }
}

}  // namespace
