#pragma once
// The pause popup over the HUD: resume, the settings, or leave the chapter for the home screen.
// While it is shown the game clock stands still (time scale 0); the popup's buttons run on input.
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Ref.h"
#include "game/ui/UIControl.h"

namespace game {

class PausePopup : public UIControl {
    SH_COMPONENT(PausePopup)
public:
    /// The HUD pause button's picture while the popup is shown (0) and otherwise (1).
    std::vector<engine::AssetRef<engine::Sprite>> imgButtonPause;
    /// The HUD's pause button (a press component and an image).
    engine::Ref<engine::GameObject> pauseButton;

    void Reflect(engine::Reflector& r) override {
        UIControl::Reflect(r);
        r("imgButtonPause", imgButtonPause)("pauseButton", pauseButton);
    }
    /// Stops the game clock and locks the pause button.
    void OnEnable() override;
    /// Gives the clock back the time scale it had when the popup opened, and frees the button.
    void OnDisable() override;

    /// Click, the popup hidden (play resumes), then an interstitial request.
    void Hide();
    /// Hide, click, every sound stopped, the home screen, the chapter ended and its map destroyed.
    void BackToHome();
    /// Click, then the settings popup over this one; closing it comes back here, clock still held.
    void OpenSettings();

private:
    void SetPauseButton(bool pressable, size_t picture);
    float resumeTimeScale_ = 1;
    bool holdingClock_ = false;
};

}  // namespace game
