#include "game/ui/LoseUI.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void LoseUI::OnEnable() {
    ShowLight();
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::LoseUI);
