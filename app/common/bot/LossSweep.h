#pragma once
// The loss sweep and the home sweep: a chapter's winning route played again and again, each time
// cut at one moment (a step boundary, or a point inside a timed step), and then finished.
//
// Loss: at the moment the player is killed the way a monster's kill ends (the game's own lose
// step), the lose screen's revive is paid with a rewarded video watched to its end, and the bot
// plays the route again from its start; the route's sections whose goal already holds are skipped
// (docs/routes.md). Home: at the moment the bot taps pause, then home, then the chapter again, and
// plays the route from its start on what the store kept.
//
// A moment passes when the chapter ends on its win screen with the level raised, every once-only
// event was logged at most once (and once when the uncut route logs it), no once-only speech line
// came back after it had been shown, and no error was logged. Every run is a fresh game on a fresh
// store, with the shipped ad network, as `--autoplay` plays.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/common/bot/Route.h"

namespace app::bot {

/// How the chapter is interrupted.
enum class SweepKind { Lose, Home };

/// One point of a route at which a run is cut.
struct SweepMoment {
    /// The route step (index into the chapter route, from 0) the cut falls in.
    int step = 0;
    /// Simulated seconds into that step; 0 cuts as it begins.
    double offset = 0;
};

/// What the sweep plays and how.
struct SweepSettings {
    /// Where the route files are.
    std::filesystem::path routesDir = std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes";
    double frameTime = 1.0 / 60.0;
    /// Simulated seconds one run may take from the home screen to its end.
    double secondsPerRun = 1500;
    /// Points inside a timed step, as shares of its length in the uncut run.
    std::vector<double> insideShares{0.25, 0.5, 0.75};
    /// Steps at least this long (in the uncut run) are cut inside too.
    double timedStepSeconds = 0.4;
    /// Called with every line the bot logs (empty: none).
    std::function<void(const std::string&)> onLog;
};

/// How the uncut route went, step by step.
struct ReferenceRun {
    bool passed = false;
    std::string detail;
    /// Simulated seconds each route step took.
    std::vector<double> stepSeconds;
    /// Once-only events and speech lines the uncut route logs or shows, with how often.
    std::vector<std::pair<std::string, int>> events;
    std::vector<std::pair<std::string, int>> speech;
    double wallSeconds = 0;
};

/// How one cut run went.
struct MomentResult {
    enum class Kind { Passed, Failed, NotApplicable };
    Kind kind = Kind::Failed;
    /// Why it failed, or why the moment cannot be cut (no chapter in play then).
    std::string detail;
    double wallSeconds = 0;
    double gameSeconds = 0;
};

/// The chapter's winning route (content/routes/chapter<n>.json); nothing with `error` set when it
/// cannot be read.
std::optional<Route> LoadChapterRoute(const SweepSettings& settings, int chapter, std::string& error);

/// Plays the route uncut and times its steps.
ReferenceRun PlayReference(int chapter, const Route& route, const SweepSettings& settings);

/// Every step boundary, and points inside each step the uncut run spent long enough in that a
/// timed sequence may be under way (waits, screens, speech, taps; walking is cut at its start).
std::vector<SweepMoment> SweepMoments(const Route& route, const ReferenceRun& reference, const SweepSettings& settings);

/// Plays one cut run.
MomentResult RunMoment(int chapter, const Route& route, const ReferenceRun& reference, SweepKind kind,
                       const SweepMoment& moment, const SweepSettings& settings);

/// "step 12 (tap "use")" or "step 12 (waitSeconds 3.5) +1.75 s".
std::string DescribeMoment(const Route& route, const SweepMoment& moment);

/// The name of a kind: "loss" or "home".
const char* SweepKindName(SweepKind kind);

}  // namespace app::bot
