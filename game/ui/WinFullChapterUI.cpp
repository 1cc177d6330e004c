#include "game/ui/WinFullChapterUI.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void WinFullChapterUI::OnEnable() {
    ShowLight();
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::WinFullChapterUI);
