#pragma once
// Switches popups: exactly the requested popup is left visible.
#include "engine/scene/Component.h"
#include "game/ui/UIControl.h"

namespace game {

class PausePopup;
class ItemRewardsPopup;
class SettingsPopup;

class PopupManager : public engine::Component {
    SH_COMPONENT(PopupManager)
public:
    static inline engine::Ref<PopupManager> ins;

    engine::Ref<PausePopup> pausePopup;
    engine::Ref<ItemRewardsPopup> itemRewardsPopup;
    engine::Ref<SettingsPopup> settingsPopup;

    void Reflect(engine::Reflector& r) override;
    void Awake() override { ins = this; }
    /// Makes menu's popup the only visible one (None hides them all).
    void ShowPopup(PopupUI menu);
};

}  // namespace game
