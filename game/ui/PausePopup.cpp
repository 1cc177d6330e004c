#include "game/ui/PausePopup.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/ScreenSteps.h"

namespace game {

void PausePopup::OnEnable() {
    // Pausing must pause: monsters, timers, tweens and the ad countdown all run on game time.
    engine::TimeState& clock = world().time;
    resumeTimeScale_ = clock.timeScale;
    clock.timeScale = 0;
    holdingClock_ = true;
    SetPauseButton(false, 0);
}

void PausePopup::OnDisable() {
    if (holdingClock_) {
        world().time.timeScale = resumeTimeScale_;
        holdingClock_ = false;
    }
    SetPauseButton(true, 1);
}

void PausePopup::SetPauseButton(bool pressable, size_t picture) {
    engine::GameObject* button = pauseButton.get();
    if (!button) return;
    if (auto* press = button->GetComponent<engine::Button>()) press->SetEnabled(pressable);
    if (auto* image = button->GetComponent<engine::Image>())
        if (picture < imgButtonPause.size() && imgButtonPause[picture]) image->sprite = imgButtonPause[picture];
}

void PausePopup::Hide() {
    ScreenSteps::Click();
    // The clock runs again before the ad is asked for, so an ad that pauses play beneath it
    // resumes to a running game rather than to this popup's pause.
    Show(false);
    ScreenSteps::RequestInterstitial();
}

void PausePopup::BackToHome() {
    Hide();
    ScreenSteps::Click();
    if (AudioManager* audio = AudioManager::ins.get()) audio->StopAllSound();
    ScreenSteps::ShowUI(MenuUI::HomeUI);
    if (GameController* gc = GameController::ins.get()) gc->inGame = false;
    ScreenSteps::DestroyChapterMap();
}

void PausePopup::OpenSettings() {
    ScreenSteps::Click();
    // Not through ShowPopup: that would close this popup and give the clock back to play.
    PopupManager* popups = PopupManager::ins.get();
    if (SettingsPopup* settings = popups ? popups->settingsPopup.get() : nullptr) settings->Show(true);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::PausePopup, .Method("Hide", &game::PausePopup::Hide)
                                            .Method("BackToHome", &game::PausePopup::BackToHome)
                                            .Method("OpenSettings", &game::PausePopup::OpenSettings));
