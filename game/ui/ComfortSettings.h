#pragma once
// The settings popup's second page: the player's comfort and accessibility settings (stick
// side, dead zone, vertical look inversion, sound captions, camera shake, frame-rate cap).
// Each press stores its setting at once (see ComfortPrefs) and the game follows it from the
// next frame; the labels always show what is stored. The page hides whenever the popup opens.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class ComfortSettings : public engine::Component {
    SH_COMPONENT(ComfortSettings)
public:
    /// Dead zone change per press, in percent.
    static constexpr int kDeadZoneStep = 5;

    /// The page itself, shown over the popup's first page.
    engine::Ref<engine::GameObject> page;
    /// Labels showing each stored setting.
    engine::Ref<engine::Text> txtStickSide;
    engine::Ref<engine::Text> txtDeadZone;
    engine::Ref<engine::Text> txtInvertLook;
    engine::Ref<engine::Text> txtCaptions;
    engine::Ref<engine::Text> txtCameraShake;
    engine::Ref<engine::Text> txtFrameCap;

    void Reflect(engine::Reflector& r) override {
        r("page", page)("txtStickSide", txtStickSide)("txtDeadZone", txtDeadZone)("txtInvertLook", txtInvertLook)(
            "txtCaptions", txtCaptions)("txtCameraShake", txtCameraShake)("txtFrameCap", txtFrameCap);
    }
    /// Hides the page, so the popup opens on its first page.
    void OnEnable() override;

    /// Click, then the page shows with fresh labels.
    void ShowPage();
    /// Click, then back to the first page.
    void HidePage();
    /// Click, then the stick moves to the other half (the look pad takes the one it leaves).
    void ToggleStickSide();
    /// Click, then the dead zone one step smaller (from the stick's own while none is chosen; not below 0 %).
    void DeadZoneDown();
    /// Click, then the dead zone one step larger (not above 40 %).
    void DeadZoneUp();
    /// Click, then the vertical look inverted or restored.
    void ToggleInvertLook();
    /// Click, then sound captions on or off.
    void ToggleCaptions();
    /// Click, then camera shake on or off.
    void ToggleCameraShake();
    /// Click, then the frame-rate cap switches between 60 and 30.
    void ToggleFrameCap();
    /// Writes every label from the store.
    void Refresh();

    /// The dead zone of the HUD's stick as laid out, in percent (0 without a HUD).
    static int OwnDeadZonePercent();

private:
    // Click, then the dead zone moved by `delta` percent (from the stick's own while none is chosen).
    void StepDeadZone(int delta);
};

}  // namespace game
