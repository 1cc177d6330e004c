#pragma once
// The autoplay run: from the home screen, the bot plays chapters 1 to 3 with their route files
// (content/routes/Chapter<n>.json) and says, one line per chapter, how each went.
//
// Each chapter route is played behind three steps the runner adds: wait for the home screen,
// tap that chapter's button where it is on screen, wait for the HUD; after a chapter that ended on
// its win screen, the next one starts from there with "no thanks". A route therefore starts on the
// HUD of its chapter and ends on its win screen or back on the home screen.
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/bot/Bot.h"

namespace engine {
class World;
}

namespace app::bot {

/// How one chapter went.
struct ChapterOutcome {
    /// No route file; a file with problems; played to its end; stopped at a step; not tried
    /// because an earlier chapter failed.
    enum class Kind { NoRoute, BadRoute, Passed, Failed, Skipped };
    /// 1 to 3.
    int chapter = 0;
    Kind kind = Kind::NoRoute;
    /// Why, for everything but Passed.
    std::string detail;
    /// Simulated seconds the chapter took, and the steps done (the runner's three included).
    double seconds = 0;
    int steps = 0;
};

/// The one-line summary: "chapter 1: passed in 312.4 s (48 steps)", "chapter 2: no route (...)".
std::string DescribeOutcome(const ChapterOutcome& outcome);

/// The runner's steps into chapter `chapter` (1 to 3): from its win screen's "no thanks" when the
/// previous chapter's win screen is shown, else from the home screen's chapter button; then the HUD.
/// The chapter button is looked up now, so call it with the home screen loaded.
std::vector<RouteStep> ChapterStartSteps(const GameView& view, int chapter);

/// What PlayChapters plays and how.
struct AutoplaySettings {
    /// Where the route files are.
    std::filesystem::path routesDir = std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes";
    /// Chapters to play, 1 to 3, in order.
    std::vector<int> chapters{1, 2, 3};
    /// The fixed frame time the world is stepped with.
    double frameTime = 1.0 / 60.0;
    /// Simulated seconds allowed to reach the home screen, and to play one chapter.
    double secondsToHome = 120;
    double secondsPerChapter = 1800;
    /// How the bot behaves.
    BotOptions bot;
};

/// Plays the chapters in a world that has loaded the game's first scene: first the home
/// screen is awaited, then each chapter in turn (one already in play, which the route before
/// went on into through the win screen's doubled toys, only waits for its HUD). After a failure
/// the later chapters are skipped. Returns one outcome per chapter asked for (an empty list when the home screen
/// never showed; `homeError` then says why).
std::vector<ChapterOutcome> PlayChapters(engine::World& world, const AutoplaySettings& settings,
                                         std::string& homeError);

/// The process entry behind `shiverhall --autoplay`: sets up a headless world as the game does
/// (a fresh progress store in a temporary folder unless --data-dir names one), plays chapters
/// 1 to 3 and prints one line per chapter. 0 when no chapter failed, 1 otherwise (or when the
/// content is broken, the home screen never showed or no chapter has a route).
int RunAutoplay(const AppOptions& options);

}  // namespace app::bot
