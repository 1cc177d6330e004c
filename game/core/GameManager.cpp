/*
 * Counts picked-up toys and resolves chapter numbers against the chapter table. A pick-up enters
 * through ItemFutile, which raises the total in Prefs and the count of that toy kind, then tells
 * the HUD and refreshes the map's counter text. The per-kind counts reach the GameController only
 * when UpdateItemFutile copies them. MapAt relies on ClampChapter, so an index outside the table
 * still yields an entry unless the table is empty.
 */
#include "game/core/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/Prefs.h"
#include "game/text/TextKeys.h"
#include "game/text/TextTable.h"
#include "game/ui/GamePlayUI.h"

namespace game {

void GameManager::Start() { world().targetFrameRate = 60; }

void GameManager::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::K)) Prefs::LEVEL = Prefs::LEVEL + 1;
    if (Input::GetKeyDown(KeyCode::O)) Prefs::SAVE_TOYS = Prefs::SAVE_TOYS + 5;
}

void GameManager::ItemFutile(int number) {
    Prefs::SAVE_TOYS = Prefs::SAVE_TOYS + 1;
    // The toy kind comes from scene data; a kind without a counter is a content error.
    if (auto& data = engine::At(dataItemFutile, number, "dataItemFutile"); data) data->number += 1;
    if (GamePlayUI* hud = CurrentHud()) hud->ControlItemFutileFly(number);
    MapController* mc = MapController::ins.get();
    if (mc && mc->toys) {
        int toys = Prefs::SAVE_TOYS;
        // Written only below the maximum: with toysMax 10, the ninth toy shows 9 and the tenth
        // leaves the text as it was.
        if (toys < mc->toysMax) mc->SetToysText(Texts::Format(TextKeys::ToyCounter, {std::to_string(toys), std::to_string(mc->toysMax)}));
    }
}

void GameManager::UpdateItemFutile() {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    for (size_t i = 0; i < dataItemFutile.size(); ++i) {
        if (!dataItemFutile[i]) continue;
        // Kinds are paired by position, so both lists must keep the same order.
        engine::At(gc->itemFutiles, static_cast<long long>(i), "itemFutiles").number = dataItemFutile[i]->number;
    }
}

int GameManager::ClampChapter(int chapter) const {
    // With no chapters the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With three chapters, 7 becomes 2 and -1 becomes 0.
    if (map.empty()) return 0;
    return std::clamp(chapter, 0, mapCount() - 1);
}

const Map* GameManager::MapAt(int chapter) const {
    if (map.empty()) return nullptr;
    return &map[static_cast<size_t>(ClampChapter(chapter))];
}

}  // namespace game

SH_REGISTER_COMPONENT(game::GameManager);
