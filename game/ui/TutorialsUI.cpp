#include "game/ui/TutorialsUI.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

// The cut-scenes drive their own light, so no preset is applied.
void TutorialsUI::Start() { SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera); }

}  // namespace game

SH_REGISTER_COMPONENT(game::TutorialsUI);
