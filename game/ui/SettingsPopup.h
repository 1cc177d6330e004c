#pragma once
// The settings popup over the home screen: the music and sound switches and the look
// sensitivity. The stored sensitivity is exactly the slider's value while the popup is open.
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "game/ui/UIControl.h"

namespace game {

class SettingsPopup : public UIControl {
    SH_COMPONENT(SettingsPopup)
public:
    /// The look sensitivity control (its range comes from scene data; the shipped one is
    /// 0.1 to 1.0, see pieces/SettingsPopup).
    engine::Ref<engine::Slider> sliderSensitivity;
    /// Shown while music plays, hidden while it is muted.
    engine::Ref<engine::GameObject> objMusic;
    /// Shown while sound effects play, hidden while they are muted.
    engine::Ref<engine::GameObject> objSound;
    /// True while music is muted (stored 1.0).
    bool checkOnMusic = false;
    /// True while sound effects are muted (stored 1.0).
    bool checkOnSound = false;

    void Reflect(engine::Reflector& r) override {
        UIControl::Reflect(r);
        r("sliderSensitivity", sliderSensitivity)("objMusic", objMusic)("objSound", objSound)(
            "checkOnMusic", checkOnMusic)("checkOnSound", checkOnSound);
    }
    /// Reads the switches and the sensitivity from the store.
    void OnEnable() override;
    /// Stores the slider's value (when it changed) and the look speed derived from it.
    void Update() override;

    /// Click, then music muted or unmuted and the switch stored.
    void SettingsMusic();
    /// Click, then sound effects muted or unmuted and the switch stored.
    void SettingsSound();
    /// Click, then the popup hides.
    void HideSettings();

private:
    float storedSensitivity_ = 0;
};

}  // namespace game
