// The analytics collector refusing batches at random (errors, throttling, answers that come
// after the timeout, a collector that is not there at all) across a restart: every event the
// game logged reaches it exactly once, in order, and waits on disk while it is refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsUploadFixture.h"
#include "engine/sdk/AnalyticsUploader.h"
#include "engine/sdk/HttpClientTestServer.h"
#include "support/KilledChild.h"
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

namespace {

/// A collector on 127.0.0.1 that takes every connection and request and never answers: the
/// kernel completes the connections into its backlog and nothing ever reads them.
class HoldingCollector {
public:
    HoldingCollector() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 64) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/collect";
    }
    ~HoldingCollector() {
        if (fd_ >= 0) close(fd_);
    }
    const std::string& url() const { return url_; }

private:
    int fd_ = -1;
    std::string url_;
};

}  // namespace

// Killed while its sends hang (they would wait 10 s for an answer), the game must still have
// every event it logged on disk: the next run delivers each of them.
TEST(FaultAnalyticsUploadTest, KillsDuringAHangingUploadLoseNoLoggedEvent) {
    constexpr int kLives = 6;
    const std::string helper = std::string(SHIVERHALL_HELPER_DIR) + "/store_writer";
    ASSERT_EQ(access(helper.c_str(), X_OK), 0) << helper << " is missing; build the store_writer target";
    testsupport::LogCapture log;
    TempDir dir;
    const fs::path queue = dir.path() / "queue";
    HoldingCollector holding;
    ASSERT_FALSE(holding.url().empty());
    std::mt19937 rng(20270101);
    std::uniform_int_distribution<int> lifeMillis(300, 1300);

    std::vector<std::string> acked;   // must all arrive
    std::set<std::string> mayArrive;  // logged when the kill came, before it said so
    long next = 0;
    for (int life = 0; life < kLives; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        const auto child = testsupport::RunAndKill(helper, {queue.string(), "upload", holding.url(), std::to_string(next)},
                                                   "open", std::chrono::milliseconds(lifeMillis(rng)));
        ASSERT_TRUE(child.started);
        ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << "the child ended on its own";
        std::istringstream words(child.said);
        std::string word;
        long n = next - 1;
        while (words >> word)
            if (word == "ack") words >> n, acked.push_back("E" + std::to_string(n));
        mayArrive.insert("E" + std::to_string(n + 1));
        next = n + 2;
    }
    ASSERT_GT(acked.size(), 40u) << "the lives were too short to say anything";

    FlakyCollector collector(5);
    LoopbackHttpServer server([&](const HttpExchange& ex) { return collector(ex); });
    std::string why;
    auto uploader = AnalyticsUploader::Create(Options(server.Url("/collect"), queue), why);
    ASSERT_NE(uploader, nullptr) << why;
    uploader->Flush();
    ASSERT_TRUE(PumpUntil([&] { return uploader->stats().queuedBatches == 0 && uploader->stats().openEvents == 0; }, [] {}));
    uploader.reset();

    std::vector<std::string> arrived = collector.accepted.EventsInOrder();
    std::vector<std::string> extra;
    std::erase_if(arrived, [&](const std::string& e) { return mayArrive.count(e) && (extra.push_back(e), true); });
    EXPECT_EQ(arrived, acked);
    std::printf("kills during a hanging upload: %d, events logged: %zu, arrived: %zu, lost: %zu, "
                "logged as the kill came and kept: %zu\n",
                kLives, acked.size(), arrived.size(), acked.size() - std::min(acked.size(), arrived.size()),
                extra.size());
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}
