/*
 * Drives the remote configuration service through fetch, activation, restart, throttling and
 * refusal, with a clock the tests set by hand. The usual path is Configure, then Fetch, then
 * Activate: a fetch only stores a document, and its values can be read once the activation has
 * completed. Completions arrive while frames are stepped, so the helpers and PumpUntil step the
 * world until a result is there. A restart is played by replacing the world and configuring again
 * on the same data folder, where the cache keeps values, fetch time and throttle state. Servers,
 * local files and a hand-driven client stand in for the endpoint.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/data/ContentSource.h"
#include "engine/sdk/HttpClientTestServer.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/RemoteConfigFixture.h"
#include "engine/sdk/RemoteConfigSource.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace std::chrono_literals;
using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
using testsupport::PumpUntil;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::system_clock;
// 2024-05-01T12:00:00Z
const Clock::time_point kNoon = Clock::time_point(std::chrono::seconds(1714564800));

// Creates the parent folders and replaces an existing file. The stream is a temporary that closes
// at the end of the statement, so the text is on disk when the function returns.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Adds a clock under the test's control to the fixture. The service reads it through a callback,
// so a change to the clock takes effect without configuring again.
class RemoteConfigTest : public testsupport::RemoteConfigFixture {
protected:
    // The base destructor resets the world too, but it runs after this class's members are
    // destroyed, which would be too late for the clock.
    ~RemoteConfigTest() override { world.reset(); }  // the worker finishes before the clock it reads goes

    /// The fixture's options on this test's clock.
    RemoteConfigOptions Options(const std::string& url) const {
        // This method hides the base one of the same name, so the call must be qualified or it
        // would call itself without end.
        RemoteConfigOptions o = RemoteConfigFixture::Options(url);
        o.clock = [this] { return now; };
        return o;
    }
    /// Fetches and activates `body` served over HTTP.
    void Serve(const std::string& body) {
        // The server lives only as long as this call. A later fetch with the same options finds
        // nothing listening, and a test that needs one must configure a URL of its own. A failed
        // ASSERT leaves this helper but does not stop the calling test.
        LoopbackHttpServer server([&](const HttpExchange&) { return HttpReply{200, body, {}, 0}; });
        rc().Configure(Options(server.Url("/config")));
        ASSERT_EQ(Fetch(), FetchTaskState::Completed);
        ASSERT_TRUE(Activate().has_value());
    }

    // Starts at a fixed instant and moves only when a test moves it, so times such as the end of a
    // throttle can be compared exactly.
    Clock::time_point now = kNoon;
};

TEST_F(RemoteConfigTest, FetchOutcomesByServerAnswer) {
    struct Case {
        const char* name;
        HttpReply reply;
        FetchTaskState task;
        LastFetchStatus status;
        FetchFailureReason reason;
        std::optional<int64_t> value;  // "Time_Show_Ads" once activated (45 was active before)
    };
    // A Completed fetch replaces the whole set of values: if the key is absent or its value can't
    // be read as a 64-bit whole number, the old 45 is gone and nothing takes its place. A Faulted
    // fetch leaves 45 active. So "20.0" counts as 20 while 12.5 gives no value, and
    // 18446744073709551615 is refused because it exceeds the signed 64-bit maximum.
    const Case cases[] = {
        {"good value", {200, R"({"Time_Show_Ads": 30})", {}, 0}, FetchTaskState::Completed, LastFetchStatus::Success,
         FetchFailureReason::None, 30},
        {"digits in a string", {200, R"({"Time_Show_Ads": "25"})", {}, 0}, FetchTaskState::Completed,
         LastFetchStatus::Success, FetchFailureReason::None, 25},
        {"whole float", {200, R"({"Time_Show_Ads": 20.0})", {}, 0}, FetchTaskState::Completed,
         LastFetchStatus::Success, FetchFailureReason::None, 20},
        {"absent key", {200, R"({"Other": 1})", {}, 0}, FetchTaskState::Completed, LastFetchStatus::Success,
         FetchFailureReason::None, std::nullopt},
        {"garbage value", {200, R"({"Time_Show_Ads": "soon"})", {}, 0}, FetchTaskState::Completed,
         LastFetchStatus::Success, FetchFailureReason::None, std::nullopt},
        {"fraction", {200, R"({"Time_Show_Ads": 12.5})", {}, 0}, FetchTaskState::Completed, LastFetchStatus::Success,
         FetchFailureReason::None, std::nullopt},
        {"too big for 64 bits", {200, R"({"Time_Show_Ads": 18446744073709551615})", {}, 0}, FetchTaskState::Completed,
         LastFetchStatus::Success, FetchFailureReason::None, std::nullopt},
        {"garbage document", {200, "<html>down for maintenance", {}, 0}, FetchTaskState::Faulted,
         LastFetchStatus::Failure, FetchFailureReason::Error, 45},
        {"not an object", {200, "[60]", {}, 0}, FetchTaskState::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Error, 45},
        {"server error", {500, "", {}, 0}, FetchTaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error,
         45},
        {"slow past the timeout", {200, R"({"Time_Show_Ads": 1})", {}, 1500}, FetchTaskState::Faulted,
         LastFetchStatus::Failure, FetchFailureReason::Error, 45},
        {"too large", {200, "{\"a\":\"" + std::string(70000, 'x') + "\"}", {}, 0}, FetchTaskState::Faulted,
         LastFetchStatus::Failure, FetchFailureReason::Error, 45},
        {"server throttles", {429, "", {"Retry-After: 120"}, 0}, FetchTaskState::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Throttled, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A data folder of its own for each case, so that no cached value or throttle state
        // carries over; the server's 120-second hold would otherwise block fetches in a case added
        // after it.
        TempDir fresh;
        auto options = Options("");
        options.dataDir = fresh.path();
        {
            // Puts 45 into the cache first. Without a known earlier value the test could not tell
            // "kept the old one" from "never had one".
            LoopbackHttpServer seed([](const HttpExchange&) { return HttpReply{200, R"({"Time_Show_Ads": 45})", {}, 0}; });
            options.url = seed.Url("/");
            rc().Configure(options);
            ASSERT_EQ(Fetch(), FetchTaskState::Completed);
            ASSERT_EQ(Activate(), true);
        }
        LoopbackHttpServer server([&](const HttpExchange&) { return c.reply; });
        options.url = server.Url("/config");
        rc().Configure(options);  // reloads the cache the seeding fetch wrote
        ASSERT_EQ(rc().GetLong("Time_Show_Ads"), 45);
        const auto task = Fetch();
        EXPECT_EQ(task, c.task);
        EXPECT_EQ(rc().info().lastFetchStatus, c.status);
        EXPECT_EQ(rc().info().lastFetchFailureReason, c.reason);
        Activate();
        EXPECT_EQ(rc().FindLong("Time_Show_Ads"), c.value);
        // FindLong tells a missing value apart from a real one, while GetLong reports a missing
        // value as 0.
        EXPECT_EQ(rc().GetLong("Time_Show_Ads"), c.value.value_or(0));
        if (c.reason == FetchFailureReason::Throttled) {
            // The hold is counted from the test's clock: Retry-After 120 ends two minutes after
            // noon.
            EXPECT_EQ(rc().info().throttledEndTime, now + 120s);
        }
        if (c.status == LastFetchStatus::Failure) {
            EXPECT_FALSE(rc().info().lastError.empty());
        }
    }
}

TEST_F(RemoteConfigTest, ThrottleAllowsSoManyNetworkFetchesPerHour) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{200, R"({"Time_Show_Ads": 30})", {}, 0}; });
    auto options = Options(server.Url("/"));
    // With two fetches an hour, the ones at 12:00 and 12:10 use up the allowance. The one at 12:20
    // fails without reaching the server, and the next is possible at 13:00, when the first is an
    // hour old.
    options.maxFetchesPerHour = 2;
    rc().Configure(options);
    EXPECT_EQ(Fetch(), FetchTaskState::Completed);
    now += 10min;
    EXPECT_EQ(Fetch(), FetchTaskState::Completed);
    now += 10min;
    EXPECT_EQ(Fetch(), FetchTaskState::Faulted);
    EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc().info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(rc().info().throttledEndTime, kNoon + 1h);  // the first fetch ages out of the hour
    EXPECT_EQ(server.requests(), 2);
    // The cache still serves a fetch younger than its expiry, throttle or not.
    EXPECT_EQ(Fetch(1h), FetchTaskState::Completed);
    EXPECT_EQ(server.requests(), 2);
    // The limit survives a restart.
    world = std::make_unique<World>();
    // Still 12:20 for the new world. It has no fetches of its own in memory, so the refusal below
    // must come from the start times stored in the data folder.
    rc().Configure(options);
    EXPECT_EQ(Fetch(), FetchTaskState::Faulted);
    // Exactly one hour after the first fetch is already enough. The fetch from 12:10 still counts,
    // which leaves room for one more.
    now = kNoon + 1h;
    EXPECT_EQ(Fetch(), FetchTaskState::Completed);
    EXPECT_EQ(server.requests(), 3);
}

TEST_F(RemoteConfigTest, ActivatedValuesAndFetchTimeSurviveARestart) {
    Serve(R"({"Time_Show_Ads": 45})");
    world = std::make_unique<World>();
    // Nothing answers at this URL, so the value and the fetch time read next can have come only
    // from the cache.
    rc().Configure(Options(ClosedUrl("/")));
    EXPECT_EQ(rc().GetLong("Time_Show_Ads"), 45);
    EXPECT_EQ(rc().info().fetchTime, kNoon);
    // A failed fetch keeps them.
    EXPECT_EQ(Fetch(), FetchTaskState::Faulted);
    Activate();
    EXPECT_EQ(rc().GetLong("Time_Show_Ads"), 45);
}

TEST_F(RemoteConfigTest, FetchedValuesAreActiveOnlyOnceActivationCompletes) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{200, R"({"Time_Show_Ads": 45})", {}, 0}; });
    rc().Configure(Options(server.Url("/")));
    ASSERT_EQ(Fetch(), FetchTaskState::Completed);
    std::optional<bool> activated;
    // Started by hand and not through Activate(), because that helper steps frames until the
    // completion and would leave no moment to read the value in between.
    rc().ActivateAsync(nullptr, [&](bool changed) { activated = changed; });
    // A fresh installation has nothing active yet: reading now gives 0.
    EXPECT_EQ(rc().GetLong("Time_Show_Ads"), 0);
    ASSERT_TRUE(PumpUntil([&] { return activated.has_value(); }, [&] { StepFrames(1); }));
    EXPECT_TRUE(*activated);
    EXPECT_EQ(rc().GetLong("Time_Show_Ads"), 45);
    // The result tells whether the active values changed. No fetch came in between, so the second
    // activation completes with false.
    EXPECT_EQ(Activate(), false);  // nothing new
}

TEST_F(RemoteConfigTest, FetchesInFlightAreJoinedAndCanBeCanceled) {
    // Atomic because the handler reads it on the server's thread while the test changes it.
    std::atomic<int> delay{200};
    LoopbackHttpServer server([&](const HttpExchange&) { return HttpReply{200, R"({"k": 1})", {}, delay.load()}; });
    auto options = Options(server.Url("/"));
    // Longer than both delays the server uses, 200 ms and 3000 ms, so that the second half ends
    // through the cancel and not through a timeout.
    options.timeoutSeconds = 5;
    rc().Configure(options);
    std::vector<FetchTaskState> got;
    rc().FetchAsync(nullptr, 0s, [&](FetchTaskState t) { got.push_back(t); });
    // Comes while the first fetch is still running. Both callbacks get the one result, and the
    // server sees a single request.
    rc().FetchAsync(nullptr, 0s, [&](FetchTaskState t) { got.push_back(t); });
    EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Pending);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }, [&] { StepFrames(1); }));
    EXPECT_EQ(got, (std::vector<FetchTaskState>{FetchTaskState::Completed, FetchTaskState::Completed}));
    EXPECT_EQ(server.requests(), 1);

    delay = 3000;
    got.clear();
    rc().FetchAsync(nullptr, 0s, [&](FetchTaskState t) { got.push_back(t); });
    // Waits until the server has read the request, so that the cancel meets a transfer in flight
    // and not one that has yet to start.
    ASSERT_TRUE(PumpUntil([&] { return server.requests() == 2; }, [&] { StepFrames(1); }));
    rc().CancelFetch();
    // The one-second limit is well under the server's three-second delay: the cancel must complete
    // the fetch by itself, not wait for the answer.
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }, [&] { StepFrames(1); }, 1.0));
    EXPECT_EQ(got, std::vector<FetchTaskState>{FetchTaskState::Canceled});
    // A few more frames give a second completion the chance to appear; a canceled fetch may report
    // only once.
    StepFrames(5);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(RemoteConfigTest, CompletionsOfADestroyedOwnerAreDropped) {
    rc().Configure(Options("file://{content}/doc.json"));
    WriteFile(content.path() / "doc.json", R"({"k": 1})");
    GameObject* go = Make("Reader");
    auto* probe = go->AddComponent<testsupport::Probe>();
    bool called = false;
    rc().FetchAsync(probe, 0s, [&](FetchTaskState) { called = true; });
    world->Destroy(go);
    // The worker answers before the frame: the completion then meets an owner that is only
    // marked for destruction, which counts as gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StepFrames(1);
    // The fetch itself still finishes and updates the service's state. What is dropped is the
    // callback, because its owner is gone.
    ASSERT_TRUE(PumpUntil([&] { return rc().info().lastFetchStatus != LastFetchStatus::Pending; }, [&] { StepFrames(1); }));
    StepFrames(2);
    EXPECT_FALSE(called);
}

TEST_F(RemoteConfigTest, FileUrlsOnlyInsideTheContentAndDataFolders) {
    TempDir outside;
    WriteFile(content.path() / "config" / "doc.json", R"({"Time_Show_Ads": 61})");
    WriteFile(data.path() / "doc.json", R"({"Time_Show_Ads": 62})");
    // The player's private settings, shaped like a document: never read as one.
    WriteFile(data.path() / kServiceSettingsOverrideFile, R"({"Time_Show_Ads": 63, "remoteConfig": {"key": "k-SECRET"}})");
    WriteFile(outside.path() / "secret.json", R"({"Time_Show_Ads": 666})");
    // Links placed inside the content folder that lead out of it. Their paths look allowed, so
    // they are refused only if the check follows them to the real file.
    fs::create_symlink(outside.path() / "secret.json", content.path() / "link.json");
    fs::create_symlink(data.path() / kServiceSettingsOverrideFile, content.path() / "settings-link.json");
    const std::string c = content.path().string();
    struct Case {
        std::string url;
        std::optional<int64_t> value;  // nullopt: refused
    };
    // "%6f" is an "o", so the fourth row is doc.json again, and "%2f" is a slash, so "..%2f"
    // climbs out just as "../" does; escapes must be decoded before the path is judged. The cache
    // row relies on the rows before it, whose fetches have written the cache by then.
    const Case cases[] = {
        {"file://{content}/config/doc.json", 61},
        {"file://" + c + "/config/doc.json", 61},
        {"file://localhost" + c + "/config/doc.json", 61},
        {"file://{content}/config/d%6fc.json", 61},
        {"file://{data}/doc.json", std::nullopt},
        {"file://{data}/services.json", std::nullopt},
        {"file://" + data.path().string() + "/./services.json", std::nullopt},
        {"file://{content}/settings-link.json", std::nullopt},
        {std::string("file://{data}/") + kRemoteConfigCacheFile, 0},  // its own cache: no such key in it
        {"file://" + (outside.path() / "secret.json").string(), std::nullopt},
        {"file://{content}/../" + outside.path().filename().string() + "/secret.json", std::nullopt},
        {"file://{content}/..%2f" + outside.path().filename().string() + "/secret.json", std::nullopt},
        {"file://{content}/link.json", std::nullopt},
        {"file://example.com/etc/passwd", std::nullopt},
        {"file://{content}/config/doc.json%00", std::nullopt},
        {"ftp://127.0.0.1/doc.json", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
    };
    // Counts the refusals by their message, so that a URL refused for the wrong reason is noticed.
    // The other four refused rows, a foreign host, an escaped zero byte and two other schemes,
    // match neither text.
    int outsideRefusals = 0, dataRefusals = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.url);
        // Each refused URL must log exactly one error, so the errors of the row before are cleared
        // first.
        log.errors.clear();
        rc().Configure(Options(k.url));
        EXPECT_EQ(rc().usable(), k.value.has_value());
        if (!k.value) {
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find("remote config:"), std::string::npos);
            outsideRefusals += log.errors[0].find("points outside the content and data folders") != std::string::npos;
            dataRefusals += log.errors[0].find("points into the data folder, where only its own cache may be read") !=
                            std::string::npos;
            // A fetch with a refused URL still completes, as Faulted, so a caller waiting for the
            // answer is not left hanging.
            EXPECT_EQ(Fetch(), FetchTaskState::Faulted);
            continue;
        }
        ASSERT_EQ(Fetch(), FetchTaskState::Completed);
        Activate();
        EXPECT_EQ(rc().GetLong("Time_Show_Ads"), *k.value);
    }
    EXPECT_EQ(outsideRefusals, 4);  // the absolute path, "..", an escaped "..", the link
    EXPECT_EQ(dataRefusals, 4);     // a document, the settings by name, by a "." path and by a link
    // The cache holds what earlier rows fetched. Had the settings file been read as a document
    // through one of the paths above, its key could have been copied here.
    std::ifstream cache(data.path() / kRemoteConfigCacheFile);
    const std::string cached((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
    EXPECT_EQ(cached.find("k-SECRET"), std::string::npos);
}

TEST_F(RemoteConfigTest, ReachabilityIsTheEndpointAnswering) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{}; });
    WriteFile(content.path() / "doc.json", "{}");
    struct Case {
        std::string url;
        bool reachable;
    };
    // For a server, reachable means that a connection can be opened; for a file URL, that the file
    // is there and allowed. A refused URL counts as unreachable even if the file exists.
    const Case cases[] = {
        {server.Url("/config"), true},
        {ClosedUrl("/"), false},
        {"file://{content}/doc.json", true},
        {"file://{content}/missing.json", false},
        {"file:///etc/passwd", false},  // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        rc().Configure(Options(c.url));
        std::optional<bool> got;
        rc().ProbeReachability(nullptr, [&](bool r) { got = r; });
        // A caller can rely on its callback running later, from a stepped frame, and so may finish
        // its own setup after making the call.
        EXPECT_FALSE(got.has_value());  // never inside the call
        ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }, [&] { StepFrames(1); }));
        EXPECT_EQ(*got, c.reachable);
    }
    EXPECT_EQ(server.requests(), 0);  // a probe spends no fetch
}

TEST_F(RemoteConfigTest, BrokenCacheIsSetAsideAndReported) {
    // The text ends in the middle of an array, like a file whose writing was cut short.
    WriteFile(data.path() / kRemoteConfigCacheFile, "{\"version\": 1, \"active\": [1, 2");
    rc().Configure(Options("file://{content}/doc.json"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("broken"), std::string::npos);
    EXPECT_TRUE(fs::exists(data.path() / (std::string(kRemoteConfigCacheFile) + ".broken")));
    // With the cache set aside the service starts with no values, as on a fresh installation.
    EXPECT_EQ(rc().GetLong("Time_Show_Ads"), 0);
    // A cache of the wrong shape too, and the service still works.
    WriteFile(data.path() / kRemoteConfigCacheFile, R"({"version": 1, "active": {"k": 1}, "fetchTimeMs": "soon"})");
    // The second cache is valid JSON, but its fetch time is text where a number belongs. Clearing
    // the errors lets its single report be counted apart from the first.
    log.errors.clear();
    WriteFile(content.path() / "doc.json", R"({"Time_Show_Ads": 9})");
    rc().Configure(Options("file://{content}/doc.json"));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(Fetch(), FetchTaskState::Completed);
    Activate();
    EXPECT_EQ(rc().GetLong("Time_Show_Ads"), 9);
}

TEST_F(RemoteConfigTest, TheShippedSettingsFetchTheShippedDocument) {
    // A new world reads config/Services.json from the content of the build.
    EXPECT_TRUE(rc().usable());
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    ASSERT_EQ(Fetch(), FetchTaskState::Completed);
    Activate();
    // The number comes from the shipped remote document, so a change to that value there needs the
    // same change here.
    EXPECT_EQ(rc().GetLong("Time_Show_Ads"), 120);
}

TEST(RemoteConfigThrottleTest, RollingHourAndServerHold) {
    // Three starts are allowed in any rolling hour. They are recorded at 12:00, 12:20 and 12:30.
    RemoteConfigThrottle t(3);
    const auto t0 = kNoon;
    t.Record(t0);
    t.Record(t0 + 20min);
    // Two of the three are used at this point, so the answer is the time that was asked about: a
    // fetch may start at once.
    EXPECT_EQ(t.NextAllowed(t0 + 30min), t0 + 30min);
    t.Record(t0 + 30min);
    // The third start fills the hour. The next may come when the oldest is an hour old, at 13:00,
    // and the line after shows that 13:00 itself is already allowed.
    EXPECT_EQ(t.NextAllowed(t0 + 40min), t0 + 1h);
    EXPECT_EQ(t.NextAllowed(t0 + 1h), t0 + 1h);
    t.HoldUntil(t0 + 2h);
    // The hour's limit would allow 13:00, but the server's hold runs to 14:00, and the later of
    // the two decides.
    EXPECT_EQ(t.NextAllowed(t0 + 1h), t0 + 2h);
    // Restored from its persisted form, it decides the same.
    RemoteConfigThrottle u(3);
    u.Restore(t.startsMs(), t.holdUntilMs());
    EXPECT_EQ(u.NextAllowed(t0 + 40min), t0 + 2h);
    // A clock set far back does not lock fetches out for long.
    EXPECT_LE(u.NextAllowed(t0 - 48h), t0 - 48h + 1h);
    // A limit of 0 means no limit, which is what the fixture's options use.
    EXPECT_EQ(RemoteConfigThrottle(0).NextAllowed(t0), t0);
}

}  // namespace

namespace {

// A client that answers after its call has returned, when the test says, as the browser's
// emscripten_fetch client answers from the page's event loop.
class LaterHttpClient final : public HttpClient {
public:
    // The blocking calls are stubs that the interface requires; the test goes through the two
    // asynchronous ones below.
    HttpResponse Send(const HttpRequest&) override { return {}; }
    bool CanConnect(const std::string&, double, const std::atomic<bool>*) override { return false; }
    // Keeps the callback and returns at once. The lock allows the call to come from another thread
    // than the one that polls waiting().
    void SendAsync(const HttpRequest&, std::function<void(HttpResponse)> done) override {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(done));
    }
    void CanConnectAsync(const std::string&, double, const std::atomic<bool>*, std::function<void(bool)> done) override {
        std::lock_guard lock(mutex_);
        probes_.push_back(std::move(done));
    }
    // Counts held fetches and probes together, so a test that needs one of each waits for 2.
    size_t waiting() {
        std::lock_guard lock(mutex_);
        return answers_.size() + probes_.size();
    }
    void AnswerAll(const std::string& body) {
        std::vector<std::function<void(HttpResponse)>> answers;
        std::vector<std::function<void(bool)>> probes;
        {
            std::lock_guard lock(mutex_);
            // Takes the callbacks out under the lock and runs them after it is released. A
            // callback that sends again would otherwise lock the same mutex twice, and the swap
            // also ensures that none is answered a second time.
            answers.swap(answers_);
            probes.swap(probes_);
        }
        for (auto& done : answers) {
            HttpResponse r;
            r.outcome = HttpOutcome::Answered;
            r.status = 200;
            r.body = body;
            done(r);
        }
        for (auto& done : probes) done(true);
    }

private:
    // Guards both lists.
    std::mutex mutex_;
    std::vector<std::function<void(HttpResponse)>> answers_;
    std::vector<std::function<void(bool)>> probes_;
};

}  // namespace

// The fetch and the reachability probe complete when the answer comes, frames after the call;
// an answer that comes after the service is gone is dropped without touching it.
TEST_F(RemoteConfigTest, LateAnswersCompleteAndOnesAfterTheServiceIsGoneAreDropped) {
    // The test keeps its own reference, so the client and the callbacks it holds outlive the world
    // that is reset at the end.
    auto client = std::make_shared<LaterHttpClient>();
    RemoteConfigOptions options = Options("http://127.0.0.1:9/config");
    options.http = client;
    rc().Configure(options);

    std::optional<FetchTaskState> fetched;
    rc().FetchAsync(nullptr, 0s, [&](FetchTaskState t) { fetched = t; });
    // The request must have reached the client first, or AnswerAll would find nothing to answer.
    ASSERT_TRUE(PumpUntil([&] { return client->waiting() == 1; }, [&] { StepFrames(1); }));
    StepFrames(3);
    EXPECT_FALSE(fetched.has_value()) << "no answer yet";
    EXPECT_EQ(rc().info().lastFetchStatus, LastFetchStatus::Pending);
    client->AnswerAll(R"({"k": 7})");
    ASSERT_TRUE(PumpUntil([&] { return fetched.has_value(); }, [&] { StepFrames(1); }));
    EXPECT_EQ(*fetched, FetchTaskState::Completed);
    ASSERT_TRUE(Activate().has_value());
    EXPECT_EQ(rc().GetLong("k"), 7);

    std::optional<bool> reachable;
    rc().ProbeReachability(nullptr, [&](bool up) { reachable = up; });
    ASSERT_TRUE(PumpUntil([&] { return client->waiting() == 1; }, [&] { StepFrames(1); }));
    // Only the probe is waiting here. It is answered with true, and the body plays no part.
    client->AnswerAll("");
    ASSERT_TRUE(PumpUntil([&] { return reachable.has_value(); }, [&] { StepFrames(1); }));
    EXPECT_TRUE(*reachable);

    // One more fetch and probe in flight when the world (and the service) goes.
    rc().FetchAsync(nullptr, 0s, [](FetchTaskState) { ADD_FAILURE() << "a completion after the service is gone"; });
    rc().ProbeReachability(nullptr, [](bool) { ADD_FAILURE() << "a probe answer after the service is gone"; });
    // Both must be held by the client before the world goes, or the final answers would test
    // nothing.
    ASSERT_TRUE(PumpUntil([&] { return client->waiting() == 2; }, [&] { StepFrames(1); }));
    world.reset();
    // Runs the held callbacks with no service behind them. Either completion reaching its caller
    // fails the test through ADD_FAILURE.
    client->AnswerAll(R"({"k": 8})");
}
