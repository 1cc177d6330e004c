#include "game/ui/GamePlayUI.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void GamePlayUI::OnEnable() {
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    ShowLight();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::GamePlayUI);
