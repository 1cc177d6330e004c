/*
 * Turns Escape into a click on a button the player could press, so closing and pausing run through
 * the interface's own handlers. A hook in the input-applied phase calls Press, which looks for an
 * open popup's close button first and for the HUD's pause button second. PauseForBackground uses
 * only the second search, so it never closes a popup.
 */
#include "app/common/PauseKey.h"

#include "app/common/ButtonCalling.h"
#include "engine/ui/Button.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"

namespace app {

int PauseKey::Install(engine::World& world) {
    return world.AddPhaseHook(engine::FramePhase::InputApplied, [&world](float) {
        if (world.input.KeyDown(engine::KeyCode::Escape)) Press(world);
    });
}

engine::Button* PauseKey::FindPauseButton(engine::World& world) {
    auto* hud = world.FindObjectOfType<game::GamePlayUI>();
    if (!hud || !hud->isActiveAndEnabled()) return nullptr;
    return ButtonCalling(*hud->gameObject(), kPauseMethod, /*includeInactive=*/false, hud);
}

engine::Button* PauseKey::FindCloseButton(engine::World& world) {
    game::PopupManager* popups = game::PopupManager::ins.get();
    // The popup manager is a global instance, so one that belongs to another world is ignored.
    if (!popups || &popups->world() != &world) return nullptr;
    // Settings is tested before pause, so with both open Escape closes settings and leaves the
    // pause popup up.
    if (game::SettingsPopup* settings = popups->settingsPopup.get(); settings && settings->isActiveAndEnabled())
        return ButtonCalling(*settings->gameObject(), kCloseSettingsMethod, false, settings);
    if (game::PausePopup* pause = popups->pausePopup.get(); pause && pause->isActiveAndEnabled())
        return ButtonCalling(*pause->gameObject(), kResumeMethod, false, pause);
    return nullptr;
}

bool PauseKey::Press(engine::World& world) {
    if (world.applicationPaused()) return false;
    engine::Button* button = FindCloseButton(world);
    if (!button) button = FindPauseButton(world);
    // A close button that is found but not interactable ends the press here; the pause button is
    // not tried in its place.
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

bool PauseKey::PauseForBackground(engine::World& world) {
    if (world.applicationPaused()) return false;
    engine::Button* button = FindPauseButton(world);
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

}  // namespace app
