/*
 * Runs the win screen's entry steps and its two ways on. Rewards hands DoubleRewards over as a
 * callback, while NoThanks goes on directly; both ways show the gameplay screen first and then
 * call PlayGame.
 */
#include "game/ui/WinUI.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/GameManager.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/ui/ScreenSteps.h"

namespace game {

namespace {
// Repeated doubling would overflow a 32-bit count; it stops at the largest one instead.
int Doubled(int n) {
    // Widened before the multiplication, so that the product itself cannot overflow: 1,500,000,000
    // becomes 3,000,000,000 here and is then clamped to 2,147,483,647.
    int64_t twice = static_cast<int64_t>(n) * 2;
    return static_cast<int>(std::clamp<int64_t>(twice, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void WinUI::OnEnable() {
    ShowLight();
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    ScreenSteps::LogLevelEvent(PreConsts::FB_WIN_LEVEL);
    PlayNamedSound(PreConsts::AUDIO_WINSCREEN);
}

void WinUI::Rewards() {
    ScreenSteps::RequestRewarded(*this, [this] { DoubleRewards(); });
}

void WinUI::DoubleRewards() {
    if (GameManager* gm = GameManager::ins.get())
        for (auto& toys : gm->dataItemFutile)
            if (toys) toys->number = Doubled(toys->number);
    // The counts in dataItemFutile and the stored SAVE_TOYS are doubled separately, and both
    // before PlayGame is called.
    Prefs::SAVE_TOYS = Doubled(Prefs::SAVE_TOYS);
    ScreenSteps::ShowUI(MenuUI::GamePlay);
    if (GameController* gc = GameController::ins.get()) gc->PlayGame();
    ScreenSteps::Click();
}

void WinUI::NoThanks() {
    ScreenSteps::Click();
    ScreenSteps::RequestInterstitial();
    ScreenSteps::ShowUI(MenuUI::GamePlay);
    if (GameController* gc = GameController::ins.get()) gc->PlayGame();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::WinUI, .Method("Rewards", &game::WinUI::Rewards)
                                       .Method("NoThanks", &game::WinUI::NoThanks));
