#include "game/ui/WinUI.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void WinUI::OnEnable() {
    ShowLight();
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::WinUI);
