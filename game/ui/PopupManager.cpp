/*
 * Shows one popup at a time by sending each popup it holds its own show or hide call.
 */
#include "game/ui/PopupManager.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/PausePopup.h"
#include "game/ui/SettingsPopup.h"

namespace game {

void PopupManager::Reflect(engine::Reflector& r) {
    r("pausePopup", pausePopup)("itemRewardsPopup", itemRewardsPopup)("settingsPopup", settingsPopup);
}

void PopupManager::ShowPopup(PopupUI menu) {
    auto show = [](UIControl* popup, bool value) {
        if (popup) popup->Show(value);
    };
    // Settings, for example, gives false, false, true, so opening one popup closes the other two.
    show(pausePopup.get(), menu == PopupUI::Pause);
    show(itemRewardsPopup.get(), menu == PopupUI::ItemRewards);
    show(settingsPopup.get(), menu == PopupUI::Settings);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::PopupManager);
