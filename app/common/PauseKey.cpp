/*
 * Hooks Escape into the world's input phase and passes it on as a press of the HUD's own pause
 * button.
 */
#include "app/common/PauseKey.h"

#include "app/common/ButtonCalling.h"
#include "engine/ui/Button.h"
#include "game/ui/GamePlayUI.h"

namespace app {

int PauseKey::Install(engine::World& world) {
    // The hook holds the world by reference and must not outlive it.
    return world.AddPhaseHook(engine::FramePhase::InputApplied, [&world](float) {
        if (world.input.KeyDown(engine::KeyCode::Escape)) Press(world);
    });
}

engine::Button* PauseKey::FindPauseButton(engine::World& world) {
    auto* hud = world.FindObjectOfType<game::GamePlayUI>();
    if (!hud || !hud->isActiveAndEnabled()) return nullptr;
    // Passing hud as the target skips a button that calls a method of the same name on another
    // component.
    return ButtonCalling(*hud->gameObject(), kPauseMethod, /*includeInactive=*/false, hud);
}

bool PauseKey::Press(engine::World& world) {
    if (world.applicationPaused()) return false;
    engine::Button* button = FindPauseButton(world);
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

}  // namespace app
