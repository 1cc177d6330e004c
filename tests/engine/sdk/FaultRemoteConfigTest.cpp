// The remote configuration server failing after one good answer: down, slow past the
// timeout, or answering garbage. Each time the value fetched before stays active (also after a
// restart, from the cache), the failure is one log line, and no frame waits for the server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/sdk/HttpClientTestServer.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/RemoteConfigFixture.h"

using namespace engine;
using namespace std::chrono_literals;
using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
using testsupport::PumpUntil;

namespace {

class FaultRemoteConfigTest : public testsupport::RemoteConfigFixture {
protected:
    void Configure(const std::string& url, double timeout = 0.3) {
        RemoteConfigOptions o = Options(url);
        o.timeoutSeconds = timeout;
        o.maxResponseBytes = 4096;
        rc().Configure(o);
    }
    /// Lines of the service written since `from`.
    std::vector<std::string> ServiceLines(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < log.lines.size(); ++i)
            if (log.lines[i].starts_with("remote config")) out.push_back(log.lines[i]);
        return out;
    }
};

TEST_F(FaultRemoteConfigTest, EveryKindOfBadAnswerKeepsThePreviousValueWithOneLine) {
    std::atomic<int> mode{0};
    const std::string big(10000, 'x');
    struct Fault {
        const char* name;
        HttpReply reply;
    };
    const Fault faults[] = {
        {"server error", {500, "{\"Time_Show_Ads\": 5}", {}, 0}},
        {"unavailable", {503, "", {"Retry-After: 1"}, 0}},
        {"slow past the timeout", {200, "{\"Time_Show_Ads\": 5}", {}, 1500}},
        {"not JSON", {200, "<html><body>Gateway says hi</body></html>", {}, 0}},
        {"truncated JSON", {200, "{\"Time_Show_Ads\": 5", {}, 0}},
        {"a JSON array", {200, "[1, 2, 3]", {}, 0}},
        {"a bare number", {200, "5", {}, 0}},
        {"binary bytes", {200, std::string("\x00\xff\xfe{\x01\"", 6), {}, 0}},
        {"larger than allowed", {200, "{\"Time_Show_Ads\": 5, \"pad\": \"" + big + "\"}", {}, 0}},
        {"empty body", {200, "", {}, 0}},
    };
    LoopbackHttpServer server([&](const HttpExchange&) {
        const int m = mode.load();
        return m == 0 ? HttpReply{200, R"({"Time_Show_Ads": 45})", {}, 0} : faults[m - 1].reply;
    });
    Configure(server.Url("/config"));
    ASSERT_EQ(Fetch(), FetchTaskState::Completed);
    ASSERT_EQ(Activate(), true);
    ASSERT_EQ(rc().FindLong("Time_Show_Ads"), 45);

    for (int m = 1; m <= static_cast<int>(std::size(faults)); ++m) {
        SCOPED_TRACE(faults[m - 1].name);
        mode = m;
        const size_t from = log.lines.size();
        EXPECT_EQ(Fetch(), FetchTaskState::Faulted);
        EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(Activate(), false);  // nothing new to activate
        EXPECT_EQ(rc().FindLong("Time_Show_Ads"), 45);
        EXPECT_EQ(ServiceLines(from).size(), 1u);
    }
    EXPECT_TRUE(log.errors.empty());

    // A restart with the server gone: the cached value is active from the first frame, and
    // the failed fetch is still one line.
    world = std::make_unique<World>();
    Configure(ClosedUrl("/config"));
    EXPECT_EQ(rc().FindLong("Time_Show_Ads"), 45);
    const size_t from = log.lines.size();
    EXPECT_EQ(Fetch(), FetchTaskState::Faulted);
    EXPECT_EQ(Activate(), false);
    EXPECT_EQ(rc().FindLong("Time_Show_Ads"), 45);
    EXPECT_EQ(ServiceLines(from).size(), 1u);
    EXPECT_TRUE(log.errors.empty());
}

// A server that holds the request: frames go on meanwhile, and the answer, garbage, lands
// as a failure once it comes.
TEST_F(FaultRemoteConfigTest, FramesGoOnWhileTheServerHoldsTheRequest) {
    std::atomic<bool> release{false};
    std::atomic<bool> holding{false};
    LoopbackHttpServer server([&](const HttpExchange&) {
        holding = true;
        for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(10ms);
        return HttpReply{200, "garbage", {}, 0};
    });
    Configure(server.Url("/config"), 5.0);
    std::optional<FetchTaskState> got;
    rc().FetchAsync(nullptr, 0s, [&](FetchTaskState t) { got = t; });
    ASSERT_TRUE(PumpUntil([&] { return holding.load(); }, [&] { StepFrames(1); }));
    const int64_t frame = world->time.frameCount;
    StepFrames(120);
    EXPECT_EQ(world->time.frameCount, frame + 120);
    EXPECT_FALSE(got.has_value());  // every one of those frames returned while the server held
    release = true;
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }, [&] { StepFrames(1); }));
    EXPECT_EQ(got, FetchTaskState::Faulted);
    EXPECT_EQ(rc().FindLong("Time_Show_Ads"), std::nullopt);
}

}  // namespace
