/*
 * Ends the map when the player reaches the exit. The trigger disables its volume and starts a
 * routine that shows the exit camera, picks the win screen, marks the game as stopped and destroys
 * the map.
 */
#include "game/monsters/BoxEndGame.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/core/ProgressRules.h"
#include "game/monsters/TriggerVolume.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

void BoxEndGame::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    TriggerVolume::DisableOwnVolume(*this);
    StartRoutine(IEEndGame(), "IEEndGame");
}

engine::Routine BoxEndGame::IEEndGame() {
    SetActive(cam, true);
    if (GamePlayUI* hud = CurrentHud()) SetActive(hud->uIEndGame, true);
    FreezePlayerLook();
    // The blend lasts as long as the wait below, so the camera move fills the whole four seconds.
    SetCameraBlendTime(kExitSeconds);
    co_await engine::WaitForSeconds(kExitSeconds);

    SetCameraBlendTime(0.5f);
    GameController* gc = GameController::ins.get();
    GameManager* gm = GameManager::ins.get();
    const int maps = gm ? gm->mapCount() : 0;
    const int level = gc ? gc->numLevel : 0;
    // Levels count from 0: with 5 maps, level 4 gives 5 == 4 + 1 and the full-chapter screen,
    // while level 3 gives the plain one.
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(maps == level + 1 ? MenuUI::WinFullChapterUI : MenuUI::WinUI);
    if (gc) gc->inGame = false;
    // The map holds this volume: the destroy is deferred to the frame's end, so the update below still runs.
    if (MapController* map = MapController::ins.get()) map->world().Destroy(map->gameObject());
    ChapterEndStoreUpdate(level, maps, ChapterEndKind::VolumeOrPaper);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxEndGame);
