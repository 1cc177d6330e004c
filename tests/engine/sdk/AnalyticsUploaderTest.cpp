#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/sdk/Analytics.h"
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
/// events of every batch it accepted, by batch id.
class Collector {
public:
    explicit Collector(std::vector<int> script) : script_(std::move(script)) {}
    HttpReply operator()(const HttpExchange& ex) {
        std::lock_guard lock(mutex_);
        const int status = script_[std::min(answered_++, script_.size() - 1)];
        if (status / 100 == 2) {
            auto body = nlohmann::json::parse(ex.body);
            const std::string id = body.at("batch");
            EXPECT_EQ(ex.headers.at("x-batch-id"), id);
            if (accepted_.count(id)) ++duplicates_;
            for (const auto& e : body.at("events")) accepted_[id].push_back(e.at("event").get<std::string>());
            order_.push_back(id);
        }
        return HttpReply{status, "", {}, 0};
    }
    int events() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [id, events] : accepted_) n += static_cast<int>(events.size());
        return n;
    }
    std::vector<std::string> eventsInOrder() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& id : order_) out.insert(out.end(), accepted_.at(id).begin(), accepted_.at(id).end());
        return out;
    }
    std::vector<std::string> batchIds() const {
        std::lock_guard lock(mutex_);
        return order_;
    }
    int duplicates() const {
        std::lock_guard lock(mutex_);
        return duplicates_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> script_;
    size_t answered_ = 0;
    std::map<std::string, std::vector<std::string>> accepted_;
    std::vector<std::string> order_;
    int duplicates_ = 0;
};

AnalyticsUploaderOptions Options(const std::string& url, const fs::path& queue) {
    AnalyticsUploaderOptions o;
    o.collectorUrl = url;
    o.queueDir = queue;
    o.batchSize = 3;
    o.flushIntervalSeconds = 3600;  // only full batches and Flush() seal, so batches are exact
    o.timeoutSeconds = 1;
    o.connectTimeoutSeconds = 0.3;
    o.retryInitialSeconds = 0.01;
    o.retryMaxSeconds = 0.04;
    return o;
}

std::vector<std::string> LinesOf(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) names.push_back(nlohmann::json::parse(line).at("event"));
    return names;
}

std::string ClosedUrl() { return "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/"; }

TEST(AnalyticsUploaderTest, CollectorThatFailsTwiceGetsEveryLoggedEventOnce) {
    testsupport::LogCapture log;
    TempDir dir;
    Collector collector({500, 503, 200});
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
    uploader->Flush();
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().acceptedEvents == 7; }, [] {}));
    Analytics::SetSink(nullptr);

    const std::vector<std::string> logged = LinesOf(dir.path() / "analytics.jsonl");
    ASSERT_EQ(logged.size(), 7u);
    EXPECT_EQ(collector.events(), 7);
    EXPECT_EQ(collector.eventsInOrder(), logged);
    EXPECT_EQ(collector.duplicates(), 0);
    const auto stats = uploader->stats();
    EXPECT_EQ(stats.acceptedBatches, 3);  // 3 + 3 + 1
    EXPECT_EQ(stats.failedAttempts, 2);
    EXPECT_EQ(stats.queuedBatches, 0);
    EXPECT_EQ(stats.openEvents, 0);
    EXPECT_EQ(server.requests(), 5);
    EXPECT_EQ(server.exchanges()[0].headers.at("authorization"), "Bearer s3cret-key");
    const auto ids = collector.batchIds();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    for (const auto& id : ids) EXPECT_TRUE(id.starts_with(uploader->installId() + "-")) << id;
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
        auto uploader = AnalyticsUploader::Create(Options(ClosedUrl(), queue), why);
        ASSERT_NE(uploader, nullptr) << why;
        installId = uploader->installId();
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
    EXPECT_EQ(uploader->installId(), installId);
    uploader->Enqueue(R"({"event":"E9"})");
    uploader->Flush();
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().acceptedBatches == 3; }, [] {}));
    EXPECT_EQ(collector.eventsInOrder(), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E9"}));
    // Numbers go on from the last run's: no id is given twice.
    const auto ids = collector.batchIds();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
    uploader->PumpLog();
    EXPECT_TRUE(log.Contains("1 broken lines skipped"));
}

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
    EXPECT_EQ(uploader->stats().failedAttempts, 0);
    EXPECT_EQ(collector.eventsInOrder(), (std::vector<std::string>{"E3", "E4", "E5"}));
    size_t kept = 0;
    for (const auto& e : fs::directory_iterator(dir.path() / "rejected")) kept += e.is_regular_file();
    EXPECT_EQ(kept, 1u);
    uploader->PumpLog();
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(AnalyticsUploaderTest, QueueIsCappedOldestFirst) {
    TempDir dir;
    std::string why;
    auto options = Options(ClosedUrl(), dir.path());
    options.batchSize = 1;
    options.maxQueuedBatches = 2;
    options.retryInitialSeconds = options.retryMaxSeconds = 60;  // one failed attempt, then quiet
    auto uploader = AnalyticsUploader::Create(options, why);
    ASSERT_NE(uploader, nullptr) << why;
    for (int i = 0; i < 5; ++i) uploader->Enqueue(R"({"event":"E"})");
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().droppedBatches + uploader->stats().queuedBatches == 5; }, [] {}));
    EXPECT_EQ(uploader->stats().queuedBatches, 2);
    EXPECT_EQ(uploader->stats().droppedBatches, 3);
}

TEST(AnalyticsUploaderTest, OnlyHttpCollectors) {
    testsupport::LogCapture log;
    TempDir dir;
    for (const char* url : {"file:///tmp/collector", "ftp://127.0.0.1/", "", "127.0.0.1:80"}) {
        std::string why;
        EXPECT_EQ(AnalyticsUploader::Create(Options(url, dir.path()), why), nullptr) << url;
        EXPECT_NE(why.find("not http:// or https://"), std::string::npos);
    }
    std::string why;
    std::ofstream(dir.path() / "file") << "x";
    EXPECT_EQ(AnalyticsUploader::Create(Options("http://127.0.0.1:1/", dir.path() / "file" / "queue"), why), nullptr);
    EXPECT_NE(why.find("queue folder"), std::string::npos);

    // From settings: off means no uploader and no line; a refused URL one error line.
    AnalyticsUploadSettings settings;
    EXPECT_EQ(AnalyticsUploader::StartFromSettings(settings, dir.path()), nullptr);
    EXPECT_TRUE(log.lines.empty());
    settings.enabled = true;
    settings.collectorUrl = "file:///tmp/x?key=s3cret";
    EXPECT_EQ(AnalyticsUploader::StartFromSettings(settings, dir.path()), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].find("s3cret"), std::string::npos);
}

}  // namespace
