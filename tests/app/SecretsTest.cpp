// Keys never leave the game: a whole headless session with keys, a token and an ad unit id in
// the player's services.json, the bot entering chapter 1, the remote configuration and the
// analytics collector on loopback servers. Nothing the session prints or writes holds any of
// them; the servers do get the keys, so they were really in use.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/common/GameStartup.h"
#include "app/common/bot/Bot.h"
#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/HttpClientTestServer.h"
#include "engine/sdk/ServiceSettings.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
namespace fs = std::filesystem;

namespace {

// Plants four recognisable strings in the settings file, plays a headless session against two
// local servers, then searches everything the session left for those strings. The session lives in
// an inner scope with the output capture, so its shutdown is recorded too and both streams are
// back before the files are read. The authorization headers the servers received show that the
// keys were in use, which gives the search its meaning. The settings file itself is left out of
// the search because it is the input.
constexpr const char* kRemoteKey = "rc-KEY-7f3a91c2d4e5b6a8";
constexpr const char* kAnalyticsKey = "an-KEY-0c9d8e7f6a5b4c3d";
constexpr const char* kToken = "zq7x9k2m4w1p";
constexpr const char* kAdUnit = "ca-app-pub-5555444433332222/9876543210";

/// Sends this process's stdout and stderr to files while it lives.
class OutputCapture {
public:
    // Works on descriptors 1 and 2 themselves, so text from printf, from C++ streams and from
    // direct writes all lands in the files. The flushes come first: anything still buffered from
    // before would otherwise be written into the capture.
    explicit OutputCapture(const fs::path& dir) {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        const int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        // Descriptors 1 and 2 now refer to the same open files, so these extra ones can go without
        // ending the capture.
        close(out);
        close(err);
    }
    // The flush has to come before dup2. Text still buffered at that moment belongs to the
    // captured session, and after the switch it would go to the real output and miss the search.
    ~OutputCapture() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
    }

private:
    int savedOut_ = -1, savedErr_ = -1;
};

// A file that can't be opened gives an empty string, not an error. An empty text holds no secret,
// so the test separately checks that the expected files exist and that the log has content.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The remaining fields keep their defaults, index included; a route of several steps has to number
// them itself.
app::bot::RouteStep Step(app::bot::StepKind kind, const std::string& target, double timeout) {
    app::bot::RouteStep s;
    s.kind = kind;
    s.target = target;
    s.timeout = timeout;
    return s;
}

}  // namespace

TEST(SecretsTest, AWholeSessionPrintsAndWritesNoKeyTokenOrAdUnit) {
    testsupport::LogCapture log;  // keeps the test's own output readable; lines still reach the file
    testsupport::TempDir data, captured;
    LoopbackHttpServer config([](const HttpExchange&) { return HttpReply{200, R"({"Time_Show_Ads": 40})", {}, 0}; });
    LoopbackHttpServer collector([](const HttpExchange&) { return HttpReply{200, "", {}, 0}; });
    // The small batch and the one-second flush interval are there so that an upload falls due
    // within the few seconds the session runs.
    nlohmann::json services = {
        {"remoteConfig", {{"url", config.Url("/config")}, {"key", kRemoteKey}, {"maxFetchesPerHour", 0}}},
        {"analyticsUpload",
         {{"enabled", true}, {"collectorUrl", collector.Url("/collect")}, {"key", kAnalyticsKey},
          {"batchSize", 5}, {"flushIntervalSeconds", 1}}},
        {"attribution", {{"appToken", kToken}}},
        {"appOpenAds", {{"adUnitId", kAdUnit}}},
    };
    // The stream is a temporary, closed at the end of this statement, so the settings are
    // completely written before the session starts and reads them.
    std::ofstream(data.path() / engine::kServiceSettingsOverrideFile) << services.dump(2);

    app::AppOptions options;
    options.headless = true;
    options.dataDir = data.path();
    std::vector<std::string> secrets = {kRemoteKey, kAnalyticsKey, kToken, kAdUnit};
    std::string botResult;
    {
        OutputCapture capture(captured.path());
        // With the echo on, log lines also pass through the captured stderr, so that stream is
        // tested with real content.
        engine::Debug::SetEchoToStderr(true);
        int status = -1;
        auto session = app::GameSession::Start(options, nullptr, status);
        // A failed assertion returns from the test here; the destructor of the capture still puts
        // both streams back.
        ASSERT_NE(session, nullptr);
        engine::World& world = session->world();
        const auto& ads = engine::AdMediationService::Of(world).settings();
        // The advertisement keys come from the running session, so they join the list only now.
        // Empty ones are left out because searching for an empty string succeeds at position 0 in
        // any text, which would fail the check for every file.
        for (const std::string& k : {ads.appKeyAndroid, ads.appKeyIOS, ads.appKeyUnexpected})
            if (!k.empty()) secrets.push_back(k);

        auto botOwner = std::make_unique<app::bot::Bot>(world);  // ends before the world does
        app::bot::Bot& bot = *botOwner;
        app::bot::Route home;
        home.source = "secrets";
        home.steps = {Step(app::bot::StepKind::WaitScreen, "HomeUI", 60)};
        bot.Start(home);
        // The limit of 61 seconds outlasts the step's own 60, so a screen that never appears ends
        // as a timed-out step with its message. The second route follows the same rule: 10 + 30
        // seconds of steps under a limit of 41.
        if (bot.Run(1.0 / 60.0, 61).passed()) {
            game::HomeUI* homeUI = game::UIManager::ins ? game::UIManager::ins->homeUI.get() : nullptr;
            if (homeUI && !homeUI->chooseChapter.empty() && homeUI->chooseChapter[0]) {
                app::bot::Route enter;
                enter.source = "secrets";
                enter.steps = {Step(app::bot::StepKind::Tap, homeUI->chooseChapter[0]->gameObject()->path(), 10),
                               Step(app::bot::StepKind::WaitScreen, "GamePlay", 30)};
                // The route is built by hand, so its steps get the numbers 0 and 1 here, matching
                // their positions as in a loaded route.
                for (size_t i = 0; i < enter.steps.size(); ++i) enter.steps[i].index = static_cast<int>(i);
                bot.Start(enter);
                bot.Run(1.0 / 60.0, 41);
            }
        }
        // The text is copied out because the bot is destroyed on the next line. It only explains
        // other failures: no check depends on it.
        botResult = bot.result().passed() ? "entered chapter 1" : bot.result().message;
        botOwner.reset();
        for (int i = 0; i < 300; ++i) world.Step(1.0f / 60.0f);  // a few seconds in the chapter
        // Let the uploader and the remote configuration reach their servers.
        testsupport::PumpUntil([&] { return collector.requests() > 0 && config.requests() > 0; },
                               [&] { world.Step(1.0f / 60.0f); }, 10.0);
        // Ends the session while the capture and the echo are still on, so whatever shutdown
        // prints or writes is searched as well.
        session.reset();
        engine::Debug::SetEchoToStderr(false);
    }
    // Both settings are static and outlive the session; clearing them keeps later tests in this
    // process away from the temporary directory.
    engine::Debug::SetLogFile({});
    engine::ServiceSettings::SetDataDir({});

    // These two are assertions because the lines below read the first exchange, which exists only
    // after a request.
    ASSERT_GT(config.requests(), 0) << botResult;
    ASSERT_GT(collector.requests(), 0) << botResult;
    EXPECT_EQ(config.exchanges()[0].headers["authorization"], std::string("Bearer ") + kRemoteKey);
    EXPECT_EQ(collector.exchanges()[0].headers["authorization"], std::string("Bearer ") + kAnalyticsKey);

    // Every file the session left (the log, analytics.jsonl, attribution.jsonl, the remote
    // configuration cache, the upload queue, the store) and both output streams.
    std::vector<fs::path> files = {captured.path() / "stdout.txt", captured.path() / "stderr.txt"};
    for (const auto& e : fs::recursive_directory_iterator(data.path()))
        if (e.is_regular_file() && e.path().filename() != engine::kServiceSettingsOverrideFile)
            files.push_back(e.path());
    std::vector<std::string> seen;
    for (const auto& f : files) seen.push_back(f.filename().string());
    for (const char* expected : {"shiverhall.log", "analytics.jsonl", "stderr.txt"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
    EXPECT_FALSE(ReadAll(data.path() / "shiverhall.log").empty());
    std::string scanned;
    for (const auto& name : seen) scanned += " " + name;
    std::printf("secrets: scanned%s; bot: %s\n", scanned.c_str(), botResult.c_str());
    for (const auto& f : files) {
        const std::string text = ReadAll(f);
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << f;
    }
    // The log lines held in memory are searched too, not just their copies on disk.
    for (const auto& line : log.lines)
        for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}
