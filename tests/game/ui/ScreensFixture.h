#pragma once
// The game's screens and popups built from their content pieces (as the game scene includes
// them) on top of the core scene's managers, with a plain pause button standing in for the HUD.
#include <string>
#include <vector>

#include "engine/render/Light.h"
#include "engine/render/Sprite.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/HomeUI.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/LoseUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinFullChapterUI.h"
#include "game/ui/WinUI.h"
#include "support/CoreSceneFixture.h"

namespace testsupport {

class ScreensTest : public CoreSceneTest {
protected:
    ScreensTest();

    /// Names of the visible screens and popups, in scene order.
    std::vector<std::string> Visible() const;
    /// Clicks the button at this path (below a root), as a tap would.
    void Press(const std::string& path);
    /// Taps the middle of the button at this path through the real input path (two frames).
    void Tap(const std::string& path);
    engine::GameObject* Obj(const std::string& path) const;

    /// The local ad network behind the ad manager (the shipped ad settings).
    engine::SimulatedAdNetwork& Network() const;
    /// Steps until a rewarded video is loaded (loads take real time).
    void LoadAds();
    /// Steps while a full-screen advertisement is on screen, as a viewer who watches it through.
    void WatchToTheEnd();

    game::UIManager* ui = nullptr;
    game::PopupManager* popups = nullptr;
    game::HomeUI* home = nullptr;
    game::WinUI* win = nullptr;
    game::WinFullChapterUI* winFull = nullptr;
    game::LoseUI* lose = nullptr;
    game::PausePopup* pause = nullptr;
    game::SettingsPopup* settings = nullptr;
    game::ItemRewardsPopup* itemRewards = nullptr;
    engine::GameObject* pauseButton = nullptr;
    engine::AssetRef<engine::Sprite> pausedPicture, playingPicture;
};

}  // namespace testsupport
