// The analytics collector refusing batches at random (errors, throttling, answers that come
// after the timeout, a collector that is not there at all) across a restart: every event the
// game logged reaches it exactly once, in order, and waits on disk while it is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsUploadFixture.h"
#include "engine/sdk/AnalyticsUploader.h"
#include "engine/sdk/HttpClientTestServer.h"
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

/// Refuses at random with a seeded source. A batch whose answer it delays past the client's
/// timeout is taken all the same (the client then sends it again under the same id, which the
/// collector drops, as a real collector keyed on the batch id does).
class FlakyCollector {
public:
    explicit FlakyCollector(uint32_t seed) : random_(seed) {}
    /// Runs on the server's one thread, so the random source needs no lock.
    HttpReply operator()(const HttpExchange& ex) {
        const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
        if (roll < 0.15) return HttpReply{500, "", {}, 0};
        if (roll < 0.25) return HttpReply{503, "", {}, 0};
        if (roll < 0.32) return HttpReply{429, "", {"Retry-After: 0"}, 0};
        if (roll < 0.36) return HttpReply{408, "", {}, 0};
        auto body = nlohmann::json::parse(ex.body);
        accepted.Take(body.at("batch").get<std::string>(), body.at("events"));
        // Taken, but the answer comes too late for the client.
        if (roll < 0.42) return HttpReply{200, "", {}, 700};
        return HttpReply{200, "", {}, 0};
    }

    testsupport::AcceptedBatches accepted{testsupport::AcceptedBatches::Repeats::Drop};

private:
    std::mt19937 random_;
};

// The late answers (700 ms) come after the 0.3 s timeout.
AnalyticsUploaderOptions Options(const std::string& url, const fs::path& queue) {
    return testsupport::QuickUploaderOptions(url, queue, 4, 0.3);
}

int QueuedFiles(const fs::path& queue) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(queue))
        if (e.is_regular_file() && e.path().filename().string().starts_with("batch-")) ++n;
    return n;
}

TEST(FaultAnalyticsUploadTest, RefusedBatchesWaitOnDiskAndArriveOnceInOrder) {
    testsupport::LogCapture log;
    TempDir dir;
    const fs::path queue = dir.path() / "queue";
    auto sink = std::make_shared<JsonLinesAnalytics>(dir.path() / "analytics.jsonl");
    Analytics::SetSink(sink);
    std::string why;
    int next = 0;
    auto logSome = [&](int n) {
        for (int i = 0; i < n; ++i, ++next) Analytics::LogEvent("E" + std::to_string(next), {{"n", int64_t{next}}});
    };

    // First run: no collector at all. Everything waits on disk.
    {
        auto uploader = AnalyticsUploader::Create(Options(testsupport::ClosedCollectorUrl(), queue), why);
        ASSERT_NE(uploader, nullptr) << why;
        sink->SetUploader(uploader);
        logSome(18);
        uploader->Flush();
        ASSERT_TRUE(PumpUntil([&] { return uploader->stats().failedAttempts >= 2; }, [] {}));
        EXPECT_EQ(uploader->stats().acceptedBatches, 0);
        EXPECT_EQ(uploader->stats().queuedBatches, 5);  // 4 + 4 + 4 + 4 + 2
        sink->SetUploader(nullptr);
    }
    EXPECT_EQ(QueuedFiles(queue), 5);

    // Second run: a collector that refuses at random; more events while it does.
    FlakyCollector collector(7);
    LoopbackHttpServer server([&](const HttpExchange& ex) { return collector(ex); });
    auto uploader = AnalyticsUploader::Create(Options(server.Url("/collect"), queue), why);
    ASSERT_NE(uploader, nullptr) << why;
    sink->SetUploader(uploader);
    for (int round = 0; round < 10; ++round) {
        logSome(7);
        if (round % 3 == 2) uploader->Flush();
    }
    uploader->Flush();
    const int total = next;
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(collector.accepted.EventsInOrder().size()) == total &&
                                       uploader->stats().queuedBatches == 0; },
                          [] {}, 30.0))
        << collector.accepted.EventsInOrder().size() << " of " << total;
    Analytics::SetSink(nullptr);

    const std::vector<std::string> logged = testsupport::LoggedEventNames(dir.path() / "analytics.jsonl");
    ASSERT_EQ(static_cast<int>(logged.size()), total);
    EXPECT_EQ(collector.accepted.EventsInOrder(), logged);  // nothing lost, nothing twice, in order
    const auto stats = uploader->stats();
    EXPECT_GT(stats.failedAttempts, 3);
    EXPECT_GT(collector.accepted.repeats(), 0);  // late answers were sent again and dropped by id
    EXPECT_EQ(stats.rejectedBatches, 0);
    EXPECT_EQ(stats.droppedBatches, 0);
    EXPECT_EQ(stats.openEvents, 0);
    EXPECT_EQ(QueuedFiles(queue), 0);
    EXPECT_FALSE(fs::exists(queue / "rejected") && !fs::is_empty(queue / "rejected"));
}

}  // namespace
