/*
 * Runs the remote configuration reader against a small HTTP server on the same machine and checks
 * both the lines it logs and the interval it leaves in the ad manager. A test starts a server with
 * a fixed reply, builds the world around its address and steps frames until the expected number of
 * lines has appeared. Replies arrive in real time while the reader's opening delay runs in game
 * time, so the tests wait for lines, not for a set number of frames. The clock is fixed at noon,
 * which makes every logged time exact.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sdk/HttpClientTestServer.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/services/ManagerAds.h"
#include "game/services/RemoteConfigReader.h"
#include "support/GameFixture.h"

using namespace engine;
using game::ManagerAds;
using game::RemoteConfigReader;
using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
using testsupport::PumpUntil;

namespace {

using Clock = std::chrono::system_clock;
// 2024-05-01T12:00:00Z
const Clock::time_point kNoon = Clock::time_point(std::chrono::seconds(1714564800));

class RemoteConfigReaderTest : public testsupport::GameTest {
protected:
    // Destroys the world while the inherited log and data folder still exist; the base class
    // releases its own members only after this body has run.
    ~RemoteConfigReaderTest() override { world.reset(); }

    /// The ad manager (holding `previous`) and the reader, with the service pointed at `url`.
    void Build(const std::string& url, int64_t previous = 75) {
        RemoteConfigOptions o;
        o.url = url;
        o.dataDir = dir / "remote";
        std::filesystem::create_directories(o.dataDir);
        // Short limits let the slow-reply case run into the timeout quickly. They apply to every
        // test here, so a scripted delay must stay well below them unless a timeout is wanted.
        o.timeoutSeconds = 0.3;
        o.connectTimeoutSeconds = 0.3;
        o.maxFetchesPerHour = 0;
        // Logged times derive from this clock: a fetch is stamped 12:00:00, and a wait of 120 s
        // ends at 12:02:00.
        o.clock = [] { return kNoon; };
        RemoteConfig::Of(*world).Configure(o);
        ads = Make("Ads")->AddComponent<ManagerAds>();
        ads->timeShowAds = previous;
        // Added last, when the service already has its address and the manager already holds the
        // interval to be kept or replaced.
        Make("Services")->AddComponent<RemoteConfigReader>();
    }
    /// The reader's own lines (the quoted messages), in order.
    std::vector<std::string> ReaderLines() const {
        // Lines are picked by how they begin, so "Fetch" also takes in "Fetching data...". A
        // message with a new opening stays invisible to these tests until its prefix is added to
        // the list.
        std::vector<std::string> out;
        for (const auto& l : log.lines)
            for (const char* p : {"Error. Check", "Fetch", "Latest Fetch", "Remote data", "Time_Show_Ads"})
                if (l.starts_with(p)) {
                    out.push_back(l);
                    break;
                }
        return out;
    }
    /// Steps frames until the reader has written `n` lines.
    bool UntilLines(size_t n) {
        // Stops at `n` lines or more. To catch a surplus line, a test has to step further and
        // compare the whole list.
        return PumpUntil([&] { return ReaderLines().size() >= n; }, [&] { StepFrames(1); });
    }

    ManagerAds* ads = nullptr;
};

TEST_F(RemoteConfigReaderTest, SetsTheIntervalOnlyFromAPositiveWholeNumber) {
    const std::string loaded = "Remote data loaded and ready (last fetch time 2024-05-01T12:00:00Z).";
    // A fetch that succeeds writes these three lines before any about the value; one that fails
    // writes the three below and the value is never reported.
    const std::vector<std::string> success = {"Fetching data...", "Fetch completed successfully!", loaded};
    const std::vector<std::string> failure = {"Fetching data...", "Fetch failed for unknown reason",
                                              "Fetch encountered an error."};
    struct Case {
        const char* name;
        HttpReply reply;
        bool fetched;
        std::vector<std::string> tail;  // the lines after the fetch's own
        int64_t timeShowAds;            // 75 before
    };
    const std::string keep = "Time_Show_Ads is absent, not a whole number or not positive; keeping 75 s";
    // An absent key, a text and a real zero all read as 0 and keep the 75 s. A negative number is
    // logged as it came, then refused. 86400 is the largest interval shown to be accepted, and
    // 20000000 is refused with a message of its own.
    const Case cases[] = {
        {"good value", {200, R"({"Time_Show_Ads": 45})", {}, 0}, true, {"Time_Show_Ads: 45"}, 45},
        {"absent key", {200, R"({"Other": 45})", {}, 0}, true, {"Time_Show_Ads: 0", keep}, 75},
        {"garbage", {200, R"({"Time_Show_Ads": "soon"})", {}, 0}, true, {"Time_Show_Ads: 0", keep}, 75},
        {"zero", {200, R"({"Time_Show_Ads": 0})", {}, 0}, true, {"Time_Show_Ads: 0", keep}, 75},
        {"negative", {200, R"({"Time_Show_Ads": -5})", {}, 0}, true, {"Time_Show_Ads: -5", keep}, 75},
        {"a day", {200, R"({"Time_Show_Ads": 86400})", {}, 0}, true, {"Time_Show_Ads: 86400"}, 86400},
        // Past 2^24 the countdown's whole-second steps no longer move a float.
        {"past a day", {200, R"({"Time_Show_Ads": 20000000})", {}, 0}, true,
         {"Time_Show_Ads: 20000000", "Time_Show_Ads is longer than 86400 s; keeping 75 s"}, 75},
        {"server error", {500, "", {}, 0}, false, {}, 75},
        {"broken document", {200, "{\"Time_Show_Ads\": 4", {}, 0}, false, {}, 75},
        {"slow past the timeout", {200, R"({"Time_Show_Ads": 45})", {}, 1500}, false, {}, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world gives each case a new service and reader, so no fetch state carries over.
        world = std::make_unique<World>();
        // Values stored by the previous case would otherwise be there for this one, and a failed
        // fetch could no longer be told from a stored success.
        std::filesystem::remove_all(dir / "remote");
        log.lines.clear();
        // Has to exist before Build, which takes its address. The handler refers to the current
        // case, which outlives the server.
        LoopbackHttpServer server([&](const HttpExchange&) { return c.reply; });
        Build(server.Url("/config"));
        // The fetch waits 2 s of game time after start.
        StepSeconds(1.9);
        EXPECT_TRUE(ReaderLines().empty());
        EXPECT_EQ(server.requests(), 0);
        std::vector<std::string> expected = c.fetched ? success : failure;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        ASSERT_TRUE(UntilLines(expected.size()));
        // Gives a surplus line the chance to appear before the lists are compared.
        StepFrames(3);
        EXPECT_EQ(ReaderLines(), expected);
        EXPECT_EQ(ads->timeShowAds, c.timeShowAds);
        // One request even in the failing cases: the reader does not try again by itself.
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST_F(RemoteConfigReaderTest, NoConnectionMeansSixtySecondsAndOneLine) {
    Build(LoopbackHttpServer::ClosedUrl("/config"));
    ASSERT_TRUE(UntilLines(1));
    // Goes past the 2 s at which a fetch would begin, so the single line shows that none was
    // started.
    StepSeconds(3);
    EXPECT_EQ(ReaderLines(), std::vector<std::string>{"Error. Check internet connection!"});
    // Unlike a failed fetch, which keeps the previous 75, a missing connection sets the interval
    // to 60.
    EXPECT_EQ(ads->timeShowAds, 60);
}

TEST_F(RemoteConfigReaderTest, ThrottledFetchKeepsTheIntervalAndSaysUntilWhen) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{429, "", {"Retry-After: 120"}, 0}; });
    Build(server.Url("/config"));
    ASSERT_TRUE(UntilLines(3));
    // Noon plus the 120 s of the Retry-After header gives the time in the second line.
    EXPECT_EQ(ReaderLines(), (std::vector<std::string>{"Fetching data...", "Fetch throttled until 2024-05-01T12:02:00Z",
                                                       "Fetch encountered an error."}));
    EXPECT_EQ(ads->timeShowAds, 75);
}

// The value must be read once activation has completed: on a fresh installation nothing is
// active before, and a read right after starting activation would give 0.
TEST_F(RemoteConfigReaderTest, FreshInstallationGetsTheFetchedValue) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{200, R"({"Time_Show_Ads": 45})", {}, 0}; });
    Build(server.Url("/config"), 60);
    // Confirms the starting point: with nothing active yet, the 45 below can only have come from
    // this fetch.
    ASSERT_EQ(RemoteConfig::Of(*world).FindLong("Time_Show_Ads"), std::nullopt);
    ASSERT_TRUE(UntilLines(4));
    EXPECT_EQ(ReaderLines().back(), "Time_Show_Ads: 45");
    EXPECT_EQ(ads->timeShowAds, 45);
}

TEST_F(RemoteConfigReaderTest, WithoutAnAdManagerNothingBreaks) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{200, R"({"Time_Show_Ads": 45})", {}, 0}; });
    Build(server.Url("/config"));
    // The manager goes after the reader was built but before the value arrives, so the reader has
    // to cope with its absence at that point. `ads` must not be used from here on.
    world->Destroy(ads->gameObject());
    ASSERT_TRUE(UntilLines(4));
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
