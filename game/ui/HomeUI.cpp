#include "game/ui/HomeUI.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void HomeUI::OnEnable() {
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    ShowLight();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::HomeUI);
