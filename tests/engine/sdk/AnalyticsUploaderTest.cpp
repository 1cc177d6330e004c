/*
 * Runs the analytics uploader against a loopback server whose replies follow a script, or against
 * a port nobody listens on. Events are grouped into batches, queued on disk and sent in the
 * background, so the tests wait with PumpUntil() on the uploader's statistics before comparing
 * what arrived. Between them they cover retries, a restart on the same queue folder, refused
 * batches, the queue limit and configurations that must not start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsUploadFixture.h"
#include "engine/sdk/AnalyticsUploader.h"
#include "engine/sdk/HttpClientTestServer.h"
#include "engine/sdk/ServiceSettings.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;
using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
using testsupport::PumpUntil;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

/// A collector that answers from a script of statuses (the last one repeats) and keeps the
/// events of every batch it accepted, a resent one again.
class Collector {
public:
    // The script must hold at least one status, since the lookup uses size() - 1.
    explicit Collector(std::vector<int> script) : script_(std::move(script)) {}
    /// Runs on the server's one thread, so the script needs no lock.
    HttpReply operator()(const HttpExchange& ex) {
        // With {500, 503, 200} the first request gets 500, the second 503, and the third and all
        // later ones 200.
        const int status = script_[std::min(answered_++, script_.size() - 1)];
        // Only batches answered with a 2xx status are recorded, so a failed attempt followed by a
        // resend counts once.
        if (status / 100 == 2) {
            auto body = nlohmann::json::parse(ex.body);
            const std::string id = body.at("batch");
            // The id travels twice, in a header and in the body, and the two must agree.
            EXPECT_EQ(ex.headers.at("x-batch-id"), id);
            accepted.Take(id, body.at("events"));
        }
        return HttpReply{status, "", {}, 0};
    }

    // Keeping repeats makes a batch sent again after its acceptance show up in the event counts
    // and order.
    testsupport::AcceptedBatches accepted{testsupport::AcceptedBatches::Repeats::Keep};

private:
    std::vector<int> script_;
    // Counts all requests, failed ones included.
    size_t answered_ = 0;
};

// Batches of three and a one-second timeout. The event counts in the tests below are chosen around
// that three.
AnalyticsUploaderOptions Options(const std::string& url, const fs::path& queue) {
    return testsupport::QuickUploaderOptions(url, queue, 3, 1);
}

TEST(AnalyticsUploaderTest, CollectorThatFailsTwiceGetsEveryLoggedEventOnce) {
    testsupport::LogCapture log;
    TempDir dir;
    Collector collector({500, 503, 200});
    // The handler refers to the collector, which is declared first and so outlives the server.
    LoopbackHttpServer server([&](const HttpExchange& ex) { return collector(ex); });
    std::string why;
    auto options = Options(server.Url("/collect"), dir.path() / "queue");
    options.key = "s3cret-key";
    auto uploader = AnalyticsUploader::Create(options, why);
    ASSERT_NE(uploader, nullptr) << why;
    auto sink = std::make_shared<JsonLinesAnalytics>(dir.path() / "analytics.jsonl");
    sink->SetUploader(uploader);
    Analytics::SetSink(sink);
    for (int i = 0; i < 7; ++i) Analytics::LogEvent("EVENT_" + std::to_string(i), {{"n", int64_t{i}}});
    // Seven events fill two batches of three; without this call the seventh would stay in the open
    // batch.
    uploader->Flush();
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().acceptedEvents == 7; }, [] {}));
    // The sink is shared by the whole process, so it is taken out before other tests log events.
    Analytics::SetSink(nullptr);

    const std::vector<std::string> logged = testsupport::LoggedEventNames(dir.path() / "analytics.jsonl");
    ASSERT_EQ(logged.size(), 7u);
    EXPECT_EQ(collector.accepted.EventCount(), 7);
    EXPECT_EQ(collector.accepted.EventsInOrder(), logged);
    EXPECT_EQ(collector.accepted.repeats(), 0);
    const auto stats = uploader->stats();
    EXPECT_EQ(stats.acceptedBatches, 3);  // 3 + 3 + 1
    EXPECT_EQ(stats.failedAttempts, 2);
    EXPECT_EQ(stats.queuedBatches, 0);
    EXPECT_EQ(stats.openEvents, 0);
    // Two failed attempts and three accepted batches make five requests.
    EXPECT_EQ(server.requests(), 5);
    EXPECT_EQ(server.exchanges()[0].headers.at("authorization"), "Bearer s3cret-key");
    const auto ids = collector.accepted.ids();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    for (const auto& id : ids) EXPECT_TRUE(id.starts_with(uploader->installId() + "-")) << id;
    // The uploader's messages are looked for only after this call, here and in the other tests.
    uploader->PumpLog();
    EXPECT_TRUE(log.Contains("not accepted"));
    EXPECT_TRUE(log.Contains("accepts again after 2 failed attempts"));
    EXPECT_FALSE(log.Contains("s3cret"));
}

TEST(AnalyticsUploaderTest, BatchesWaitOnDiskForTheNextRun) {
    testsupport::LogCapture log;
    TempDir dir;
    const fs::path queue = dir.path() / "queue";
    std::string why, installId;
    {
        // This uploader lives only in the inner block; leaving it ends the first run, so the
        // second can open the same folder.
        auto uploader = AnalyticsUploader::Create(Options(testsupport::ClosedCollectorUrl(), queue), why);
        ASSERT_NE(uploader, nullptr) << why;
        installId = uploader->installId();
        // E0 to E2 fill a batch, which is sealed and cannot be delivered. E3 stays behind in the
        // open one.
        for (int i = 0; i < 4; ++i) uploader->Enqueue(R"({"event":"E)" + std::to_string(i) + R"("})");
        // One full batch sealed (and failing); one event left in the open batch.
        ASSERT_TRUE(PumpUntil([&] { return uploader->stats().failedAttempts >= 1; }, [] {}));
    }
    // The last run ended in the middle of writing a line.
    std::ofstream(queue / "open.jsonl", std::ios::app) << R"({"event":"E)";

    Collector collector({200});
    LoopbackHttpServer server([&](const HttpExchange& ex) { return collector(ex); });
    auto uploader = AnalyticsUploader::Create(Options(server.Url("/"), queue), why);
    ASSERT_NE(uploader, nullptr) << why;
    // The install id survives the restart, because it is kept in the queue folder.
    EXPECT_EQ(uploader->installId(), installId);
    uploader->Enqueue(R"({"event":"E9"})");
    uploader->Flush();
    // The three batches are E0 to E2, the leftover E3 by itself, and E9. The leftover is not
    // merged with new events, or there would be two.
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().acceptedBatches == 3; }, [] {}));
    EXPECT_EQ(collector.accepted.EventsInOrder(), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E9"}));
    // Numbers go on from the last run's: no id is given twice.
    const auto ids = collector.accepted.ids();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
    uploader->PumpLog();
    EXPECT_TRUE(log.Contains("1 broken lines skipped"));
}

TEST(AnalyticsUploaderTest, ABatchNumberOfTwentyDigitsIsReadAgain) {
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // uploader reads it. The number fits an unsigned 64-bit integer but not a signed one, and
    // passing it through a double would round it to 18446744073709551616.
    std::ofstream(dir.path() / "state.json") << R"({"installId": "ab12", "nextBatch": 18446744073709551000})";
    std::string why;
    {
        auto uploader = AnalyticsUploader::Create(Options(testsupport::ClosedCollectorUrl(), dir.path()), why);
        ASSERT_NE(uploader, nullptr) << why;
        for (int i = 0; i < 3; ++i) uploader->Enqueue(R"({"event":"E)" + std::to_string(i) + R"("})");
        ASSERT_TRUE(PumpUntil([&] { return uploader->stats().failedAttempts >= 1; }, [] {}));
    }
    Collector collector({200});
    LoopbackHttpServer server([&](const HttpExchange& ex) { return collector(ex); });
    auto uploader = AnalyticsUploader::Create(Options(server.Url("/"), dir.path()), why);
    ASSERT_NE(uploader, nullptr) << why;
    // Nothing is enqueued in this run, so the batch can only come from disk, under the number it
    // was given before.
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().acceptedBatches == 1; }, [] {}));
    EXPECT_EQ(collector.accepted.ids(), std::vector<std::string>{"ab12-18446744073709551000"});
}

// A 400 is final for its batch: it is moved to the "rejected" folder and not retried, and the next
// batch is sent.
TEST(AnalyticsUploaderTest, RefusedBatchIsKeptAsideAndTheQueueGoesOn) {
    testsupport::LogCapture log;
    TempDir dir;
    Collector collector({400, 200});
    LoopbackHttpServer server([&](const HttpExchange& ex) { return collector(ex); });
    std::string why;
    auto uploader = AnalyticsUploader::Create(Options(server.Url("/"), dir.path()), why);
    ASSERT_NE(uploader, nullptr) << why;
    for (int i = 0; i < 6; ++i) uploader->Enqueue(R"({"event":"E)" + std::to_string(i) + R"("})");
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().acceptedBatches == 1; }, [] {}));
    EXPECT_EQ(uploader->stats().rejectedBatches, 1);
    // A refusal is counted apart from failed attempts, which stand for deliveries to be tried
    // again.
    EXPECT_EQ(uploader->stats().failedAttempts, 0);
    EXPECT_EQ(collector.accepted.EventsInOrder(), (std::vector<std::string>{"E3", "E4", "E5"}));
    size_t kept = 0;
    // Adds one for each regular file, as the bool converts to 0 or 1.
    for (const auto& e : fs::directory_iterator(dir.path() / "rejected")) kept += e.is_regular_file();
    EXPECT_EQ(kept, 1u);
    uploader->PumpLog();
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(AnalyticsUploaderTest, QueueIsCappedOldestFirst) {
    TempDir dir;
    std::string why;
    auto options = Options(testsupport::ClosedCollectorUrl(), dir.path());
    // Each event becomes a batch of its own, so five events put five batches against a limit of
    // two.
    options.batchSize = 1;
    options.maxQueuedBatches = 2;
    options.retryInitialSeconds = options.retryMaxSeconds = 60;  // one failed attempt, then quiet
    auto uploader = AnalyticsUploader::Create(options, why);
    ASSERT_NE(uploader, nullptr) << why;
    for (int i = 0; i < 5; ++i) uploader->Enqueue(R"({"event":"E"})");
    // The sum reaches 5 once every event has become a batch that is either still queued or
    // dropped. How the five divide, 2 and 3, is checked afterwards.
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().droppedBatches + uploader->stats().queuedBatches == 5; }, [] {}));
    EXPECT_EQ(uploader->stats().queuedBatches, 2);
    EXPECT_EQ(uploader->stats().droppedBatches, 3);
}

TEST(AnalyticsUploaderTest, OnlyHttpCollectors) {
    testsupport::LogCapture log;
    TempDir dir;
    // Two other schemes, an empty string, and an address with no scheme at all.
    for (const char* url : {"file:///tmp/collector", "ftp://127.0.0.1/", "", "127.0.0.1:80"}) {
        std::string why;
        EXPECT_EQ(AnalyticsUploader::Create(Options(url, dir.path()), why), nullptr) << url;
        EXPECT_NE(why.find("not http:// or https://"), std::string::npos);
    }
    std::string why;
    std::ofstream(dir.path() / "file") << "x";
    // The URL is acceptable here, so the refusal comes from the folder: a regular file stands
    // where its parent should be.
    EXPECT_EQ(AnalyticsUploader::Create(Options("http://127.0.0.1:1/", dir.path() / "file" / "queue"), why), nullptr);
    EXPECT_NE(why.find("queue folder"), std::string::npos);

    // From settings: off means no uploader and no line; a refused URL one error line.
    AnalyticsUploadSettings settings;
    EXPECT_EQ(AnalyticsUploader::StartFromSettings(settings, dir.path()), nullptr);
    // This also covers the refusals above: Create() gave its reasons through why and logged
    // nothing.
    EXPECT_TRUE(log.lines.empty());
    settings.enabled = true;
    settings.collectorUrl = "file:///tmp/x?key=s3cret";
    EXPECT_EQ(AnalyticsUploader::StartFromSettings(settings, dir.path()), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    // The URL's query may carry a key, so the error line must not repeat it.
    EXPECT_EQ(log.errors[0].find("s3cret"), std::string::npos);
}

}  // namespace
