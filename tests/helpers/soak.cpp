// The soak run: the game started as a player starts it, the chapters played by the route bot
// where routes exist, then simulated minutes of random input (app/common/bot/RandomPlayer.h)
// with the ad network failing loads and shows and viewers closing videos early. It prints
// what was played and exits non-zero on a crash, an exception, a chapter the bot did not finish
// or any error line it was not told to expect.
//
//   soak [--minutes M | --seconds S] [--seed N] [--no-chapters] [--routes DIR] [--frame-time F]
//        [--expect-error TEXT]... [--keep]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/common/GameStartup.h"
#include "app/common/bot/AutoplayRun.h"
#include "app/common/bot/RandomPlayer.h"
#include "app/common/bot/RouteLoader.h"
#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AdNetworkPolicy.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Prefs.h"

namespace {

// The defaults give a one-minute run at 60 frames a second with seed 1 and the chapters played
// first; main overwrites the fields from the command line. The same seed goes to the game, the ad
// network and the random player.
struct SoakOptions {
    double seconds = 60;
    uint64_t seed = 1;
    bool chapters = true;
    bool keep = false;
    double frameTime = 1.0 / 60.0;
    std::vector<std::string> expectedErrors;
    /// Where the chapter routes are (the shipped ones by default).
    std::filesystem::path routesDir;
};

// Error lines the run provokes on purpose: none so far. Ad failures are plain lines.
bool Expected(const SoakOptions& o, const std::string& line) {
    // A plain, case-sensitive substring test, so an expected text of "timeout" covers a line such
    // as "load timeout after 3 s". With no texts given, no error is expected.
    for (const auto& e : o.expectedErrors)
        if (line.find(e) != std::string::npos) return true;
    return false;
}

// A file that cannot be opened counts as 0 lines, because the first getline fails at once. A last
// line without a newline still counts.
int64_t LinesIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    int64_t n = 0;
    std::string line;
    while (std::getline(in, line)) ++n;
    return n;
}

// Exit code 2 keeps a bad command line apart from a failed run, which ends with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: soak [--minutes M | --seconds S] [--seed N] [--no-chapters] [--routes DIR] "
                 "[--frame-time F] [--expect-error TEXT]... [--keep]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace engine;
    SoakOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the option's value and moves i past it: for "--seed 7" at i = 1, i becomes 2 here
        // and the loop goes on at 3. At the end of the arguments it returns null and leaves i
        // alone.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--no-chapters") o.chapters = false;
        else if (a == "--keep") o.keep = true;
        else if ((a == "--minutes" || a == "--seconds" || a == "--seed" || a == "--frame-time" ||
                  a == "--expect-error" || a == "--routes") && (v = next())) {
            // Minutes and seconds write the same field, so the later of the two wins; "--minutes
            // 2" gives 120.
            if (a == "--minutes") o.seconds = 60.0 * std::atof(v);
            else if (a == "--seconds") o.seconds = std::atof(v);
            else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 10);
            else if (a == "--frame-time") o.frameTime = std::atof(v);
            else if (a == "--routes") o.routesDir = v;
            else o.expectedErrors.push_back(v);
        } else return Usage();
    }
    // atof turns text that is not a number into 0, which is refused here. Writing the tests as !(x
    // > 0) refuses NaN as well, which x <= 0 would let through. The frame time is a divisor
    // further down.
    if (!(o.seconds > 0) || !(o.frameTime > 0)) return Usage();

    std::filesystem::path dataDir;
    try {
        dataDir = engine::MakeFreshTempDir("shiverhall-soak");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
    // Holds at most 20 lines so that a flood of errors cannot grow it without end, while
    // errorLines goes on counting. The verdict only asks whether it is empty, so the cap cannot
    // change the result.
    std::vector<std::string> unexpected;
    int errorLines = 0;
    Debug::SetEchoToStderr(false);
    // The sink refers to o, errorLines and unexpected by reference, so it may only be called while
    // these locals are alive. The line arrives as a view and is copied before it is kept.
    Debug::SetSink([&](LogKind kind, std::string_view line) {
        if (kind != LogKind::Error) return;
        ++errorLines;
        if (!Expected(o, std::string(line)) && unexpected.size() < 20) unexpected.emplace_back(line);
    });

    app::AppOptions options;
    options.headless = true;
    options.seed = o.seed;
    options.frameTime = o.frameTime;
    options.dataDir = dataDir;
    int status = 0;
    int64_t frames = 0;
    int chaptersPassed = 0, chaptersTried = 0;
    bool homeReached = true;
    app::bot::RandomPlayer::Stats stats;
    int adsOpened = 0, adsClosed = 0, rewards = 0;
    size_t objectsBefore = 0, objectsAfter = 0;
    double clockHours = 0;
    int level = 0, toys = 0;
    try {
        auto session = app::GameSession::Start(
            options,
            [&](World& world) {
                // A network that fails now and then, as a phone's does.
                AdMediationSettings s = AdMediationService::Of(world).settings();
                s.fillRate = 0.8;
                s.loadLatency = 0.5;
                s.adLength = 4;
                s.loadFailureRate = 0.15;
                s.showFailureRate = 0.1;
                s.closeBeforeRewardRate = 0.2;
                s.seed = static_cast<int64_t>(o.seed);
                // The same settings go in twice, directly and inside the policy, so both work from
                // the same rates.
                AdMediationService::Of(world).Configure(s, std::make_shared<SettingsAdPolicy>(s));
            },
            status);
        // Without a session the run must not look like a success: a status of 0 becomes 1.
        if (!session) return status ? status : 1;
        World& world = session->world();

        if (o.chapters) {
            app::bot::AutoplaySettings settings;
            settings.frameTime = o.frameTime;
            if (!o.routesDir.empty()) settings.routesDir = o.routesDir;
            // A chapter without a route file is dropped before play, so it is not counted as tried
            // and cannot fail the run.
            std::vector<int> withRoutes;
            for (int c : settings.chapters)
                if (std::filesystem::exists(app::bot::ChapterRoutePath(settings.routesDir, c))) withRoutes.push_back(c);
            settings.chapters = withRoutes;
            std::string homeError;
            // PlayChapters steps the world itself, so its frames are taken from the difference in
            // the world's frame counter.
            const auto before = world.time.frameCount;
            for (const auto& outcome : app::bot::PlayChapters(world, settings, homeError)) {
                ++chaptersTried;
                if (outcome.kind == app::bot::ChapterOutcome::Kind::Passed) ++chaptersPassed;
                std::printf("soak: %s\n", app::bot::DescribeOutcome(outcome).c_str());
            }
            if (!homeError.empty()) {
                std::printf("soak: the home screen never showed: %s\n", homeError.c_str());
                homeReached = false;
            }
            frames += static_cast<int64_t>(world.time.frameCount - before);
        }

        // Counted after the chapters, so the before and after figures show what random play alone
        // added.
        objectsBefore = world.objectCount();
        const double clockBefore = world.time.time;
        {
            // The inner block ends the player's life before session.reset() takes away the world
            // it was built on. Its figures are therefore copied out at the end of the block.
            app::bot::RandomPlayerOptions ro;
            ro.seed = o.seed;
            app::bot::RandomPlayer player(world, ro);
            // Adding 0.5 rounds to the nearest frame: 60 s at 1/60 s is 3600 frames, even if the
            // division lands slightly below.
            const int64_t randomFrames = static_cast<int64_t>(o.seconds / o.frameTime + 0.5);
            const int64_t report = static_cast<int64_t>(600 / o.frameTime);  // every 10 simulated minutes
            // Counting from 1 puts the first report after a full ten minutes, about frame 36000 at
            // 1/60 s, and not on the first frame.
            for (int64_t i = 1; i <= randomFrames; ++i) {
                world.Step(static_cast<float>(o.frameTime));
                if (i % report == 0) {
                    std::printf("soak: %.2f h random play, %lld inputs, %zu objects, %d error lines\n",
                                i * o.frameTime / 3600.0, static_cast<long long>(player.stats().inputs),
                                world.objectCount(), errorLines);
                    // Pushes the progress line out at once, so it is not lost in the buffer if a
                    // later frame crashes.
                    std::fflush(stdout);
                }
            }
            frames += randomFrames;
            stats = player.stats();
            adsOpened = player.ads().opened();
            adsClosed = player.ads().closed();
            rewards = player.ads().rewarded();
        }
        clockHours = (world.time.time - clockBefore) / 3600.0;
        objectsAfter = world.objectCount();
        // Read while the session still runs; the store is opened again after it ends and must hold
        // the same two values.
        level = game::Prefs::LEVEL.get();
        toys = game::Prefs::SAVE_TOYS.get();
        session.reset();
    } catch (const std::exception& e) {
        std::printf("soak: FAILED: exception: %s\n", e.what());
        return 1;
    }
    Debug::SetSink(nullptr);

    const int64_t events = LinesIn(dataDir / "analytics.jsonl");
    std::printf("soak: seed %llu, %.3f game hours (%lld frames of %.4f s; the game clock ran %.3f h), "
                "chapters passed %d of %d\n",
                static_cast<unsigned long long>(o.seed), frames * o.frameTime / 3600.0,
                static_cast<long long>(frames), o.frameTime, clockHours, chaptersPassed, chaptersTried);
    std::printf("soak: inputs %lld (taps %lld, stick holds %lld, drags %lld, app pauses %lld, ads closed early "
                "%lld, ads watched %lld)\n",
                static_cast<long long>(stats.inputs), static_cast<long long>(stats.taps),
                static_cast<long long>(stats.stickHolds), static_cast<long long>(stats.drags),
                static_cast<long long>(stats.appPauses), static_cast<long long>(stats.adsClosed),
                static_cast<long long>(stats.adsWatched));
    std::printf("soak: events: %lld analytics, %d advertisements opened, %d closed, %d rewards; objects %zu -> %zu\n",
                static_cast<long long>(events), adsOpened, adsClosed, rewards, objectsBefore, objectsAfter);
    std::printf("soak: %d error lines, %zu unexpected\n", errorLines, unexpected.size());
    for (const auto& line : unexpected) std::printf("soak: unexpected error: %s\n", line.c_str());
    // What the player had at the end is what the next start finds.
    bool kept = false;
    // A store that does not open leaves kept false, which fails the run.
    if (auto store = KeyValueStore::Open(dataDir / kStoreFileName))
        kept = store->GetInt("Level") == level && store->GetInt("Save_Toys") == toys;
    std::printf("soak: progress at exit (level %d, toys %d) %s\n", level, toys,
                kept ? "found again at the next start" : "NOT found again");
    // A chapter the bot could not finish is a failure too: the faults of the unreliable network
    // show there first.
    const bool chaptersOk = chaptersPassed == chaptersTried && homeReached;
    if (!chaptersOk) std::printf("soak: chapters passed %d of %d\n", chaptersPassed, chaptersTried);
    // Asking for at least one input stops a run in which the random player did nothing from
    // passing. With --no-chapters both chapter counts are 0, so that condition holds.
    const bool ok = unexpected.empty() && stats.inputs > 0 && kept && chaptersOk;
    // The log file is let go before the folder may be deleted.
    Debug::SetLogFile({});
    // A failed run keeps its folder even without --keep, so the log and store can be examined.
    if (o.keep || !ok) std::printf("soak: log and store in %s\n", dataDir.c_str());
    else std::filesystem::remove_all(dataDir);
    std::printf("soak: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
