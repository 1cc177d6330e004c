#pragma once
// The home screen: the play button, one button per chapter (only the chapters reached can be
// pressed) and the settings button.
#include <vector>

#include "engine/scene/Ref.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/UIControl.h"

namespace game {

class HomeUI : public UIControl {
    SH_COMPONENT(HomeUI)
public:
    /// One button per chapter, in chapter order.
    std::vector<engine::Ref<ChooseChapter>> chooseChapter;

    void Reflect(engine::Reflector& r) override {
        UIControl::Reflect(r);
        r("chooseChapter", chooseChapter);
    }
    /// The first-run settings, once, before the screen's first frame.
    void Start() override;
    /// Overlay canvas, the chapter buttons' lock state, the reward gate, then the lighting.
    void OnEnable() override;

    /// Click, the gameplay screen, then the chapter given by LEVEL starts.
    void PlayGame();
    /// Click, then the settings popup.
    void ShowSettings();
    /// Chapters 0 to LEVEL pressable and normal, later ones greyed and padlocked; with LEVEL
    /// above 2 the buttons keep the state they had.
    void SpawnChapter();
    /// The first-run settings (sensitivity, speed and look speed).
    void UpdateSettingsSound();

private:
    engine::Routine HoldRewardsPopup();
};

}  // namespace game
