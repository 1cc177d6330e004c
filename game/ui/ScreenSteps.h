#pragma once
// The steps the home, result and popup screens share: the click, screen switches, ad
// requests and the level events (named sounds are in game/core/GameLinks.h). Each goes
// through its manager's slot and is skipped when that manager is absent.
#include <functional>

#include "engine/scene/Ref.h"
#include "game/ui/UIControl.h"

namespace game {

class GameController;
class MapController;

/// Shared screen steps; every one is safe to call with any manager missing.
struct ScreenSteps {
    /// Plays the button click.
    static void Click();
    /// Makes `menu` the only visible screen.
    static void ShowUI(MenuUI menu);
    /// Asks for an interstitial with no callback (the ad manager decides whether one shows).
    static void RequestInterstitial();
    /// Asks for a rewarded video; `onWatched` runs only when the video paid its reward and
    /// `screen` is still shown, so a late answer never acts on a screen the player has left.
    /// Without an ad manager the video is unavailable and nothing runs.
    static void RequestRewarded(const engine::Component& screen, std::function<void()> onWatched);
    /// Logs prefix + "00" + (numLevel + 1); nothing without a game controller.
    static void LogLevelEvent(const char* prefix);
    /// Destroys the chapter's map object (the game controller's mapController), if any.
    static void DestroyChapterMap();
};

}  // namespace game
