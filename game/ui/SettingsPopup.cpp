/*
 * Keeps the settings popup, the stored preferences and the running game in step. Opening the popup
 * loads the preferences into the flags, the switch objects and the slider. From then on the two
 * switches write their preference and tell the AudioManager when pressed, while the slider is
 * polled each frame in Update.
 */
#include "game/ui/SettingsPopup.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/ui/ScreenSteps.h"

namespace game {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* go = obj.get()) go->SetActive(shown);
}
}  // namespace

void SettingsPopup::OnEnable() {
    // A stored volume other than 0 sets the flag, and the object is shown for the opposite case, a
    // stored 0.
    checkOnMusic = Prefs::SAVEVOLUMEMUSIC != 0.0f;
    SetShown(objMusic, !checkOnMusic);
    checkOnSound = Prefs::SAVEVOLUMESOUND != 0.0f;
    SetShown(objSound, !checkOnSound);
    storedSensitivity_ = Prefs::SAVESENDITIVITY;
    // Set without a notification, so loading the stored value does not look like a change made by
    // the player.
    if (engine::Slider* slider = sliderSensitivity.get()) slider->SetValueWithoutNotify(storedSensitivity_);
}

void SettingsPopup::Update() {
    engine::Slider* slider = sliderSensitivity.get();
    if (!slider) return;
    float value = slider->value();
    // Every store write is a durable commit: only a change is written.
    if (value != storedSensitivity_) {
        Prefs::SAVESENDITIVITY = value;
        storedSensitivity_ = value;
    }
    // Maps the slider linearly to the look speed: 0.1 gives 1.59 and 1.0 gives 2.4. It runs each
    // frame, even when nothing was stored.
    if (GameController* gc = GameController::ins.get()) gc->rotationCamPlayer = value * 0.9f + 1.5f;
}

void SettingsPopup::SettingsMusic() {
    ScreenSteps::Click();
    AudioManager* audio = AudioManager::ins.get();
    // The flag picks the branch and is flipped in it, so presses alternate. Only 0 and 1 are
    // written: a stored 0.5 returns as 1 after two presses.
    if (checkOnMusic) {
        SetShown(objMusic, true);
        checkOnMusic = false;
        Prefs::SAVEVOLUMEMUSIC = 0.0f;
        if (audio) audio->SettingsMusic(false);
    } else {
        SetShown(objMusic, false);
        checkOnMusic = true;
        Prefs::SAVEVOLUMEMUSIC = 1.0f;
        if (audio) audio->SettingsMusic(true);
    }
}

void SettingsPopup::SettingsSound() {
    ScreenSteps::Click();
    AudioManager* audio = AudioManager::ins.get();
    if (checkOnSound) {
        SetShown(objSound, true);
        checkOnSound = false;
        Prefs::SAVEVOLUMESOUND = 0.0f;
        if (audio) audio->SettingsSound(false);
    } else {
        SetShown(objSound, false);
        checkOnSound = true;
        Prefs::SAVEVOLUMESOUND = 1.0f;
        if (audio) audio->SettingsSound(true);
    }
}

void SettingsPopup::HideSettings() {
    ScreenSteps::Click();
    Show(false);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SettingsPopup, .Method("SettingsMusic", &game::SettingsPopup::SettingsMusic)
                                               .Method("SettingsSound", &game::SettingsPopup::SettingsSound)
                                               .Method("HideSettings", &game::SettingsPopup::HideSettings));
