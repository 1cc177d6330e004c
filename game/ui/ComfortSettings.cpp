/*
 * Handles the presses on the comfort settings page. A toggle or step plays the click, reads the
 * current value from ComfortPrefs, stores the new one and calls Refresh, which rebuilds the labels
 * from the store. The component keeps no copy of a setting, so the store has to be written before
 * Refresh runs. A negative dead zone in the store means none is chosen, and the HUD stick's own
 * value stands in for it.
 */
#include "game/ui/ComfortSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/ComfortPrefs.h"
#include "game/core/GameLinks.h"
#include "game/text/TextKeys.h"
#include "game/text/TextTable.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/ScreenSteps.h"

namespace game {

namespace {
void Label(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}
std::string OnOff(bool on) { return Texts::Get(on ? TextKeys::On : TextKeys::Off); }
}  // namespace

// Turns the stick's fraction into whole percent by rounding, so 0.125 gives 13 where a bare cast
// would give 12. A HUD without a stick gives 0 too.
int ComfortSettings::OwnDeadZonePercent() {
    GamePlayUI* hud = CurrentHud();
    engine::OnScreenStick* stick = hud ? hud->floatingJoystick.get() : nullptr;
    return stick ? static_cast<int>(std::lround(stick->deadZone * 100.0f)) : 0;
}

void ComfortSettings::OnEnable() {
    if (engine::GameObject* p = page.get()) p->SetActive(false);
}

void ComfortSettings::ShowPage() {
    ScreenSteps::Click();
    // The labels are rewritten before the page appears, so it does not open on old values.
    Refresh();
    if (engine::GameObject* p = page.get()) p->SetActive(true);
}

void ComfortSettings::HidePage() {
    ScreenSteps::Click();
    if (engine::GameObject* p = page.get()) p->SetActive(false);
}

void ComfortSettings::ToggleStickSide() {
    ScreenSteps::Click();
    ComfortPrefs::SetStickRight(!ComfortPrefs::StickRight());
    Refresh();
}

void ComfortSettings::DeadZoneDown() { StepDeadZone(-kDeadZoneStep); }

void ComfortSettings::DeadZoneUp() { StepDeadZone(kDeadZoneStep); }

void ComfortSettings::StepDeadZone(int delta) {
    ScreenSteps::Click();
    const int now = ComfortPrefs::DeadZonePercent();
    // With none chosen and a stick laid out at 12 %, a step up asks for 17 and a step down for 7,
    // and later steps start from the stored number. From 3 % a step down computes -2 and stores 0.
    const int from = now < 0 ? OwnDeadZonePercent() : now;
    // A step down stops at 0 % (below it the store would go back to the stick's own); the store
    // caps a step up at kMaxDeadZonePercent.
    const int to = from + delta;
    ComfortPrefs::SetDeadZonePercent(delta < 0 ? std::max(0, to) : to);
    Refresh();
}

void ComfortSettings::ToggleInvertLook() {
    ScreenSteps::Click();
    ComfortPrefs::SetInvertLook(!ComfortPrefs::InvertLook());
    Refresh();
}

void ComfortSettings::ToggleCaptions() {
    ScreenSteps::Click();
    ComfortPrefs::SetCaptions(!ComfortPrefs::Captions());
    Refresh();
}

void ComfortSettings::ToggleCameraShake() {
    ScreenSteps::Click();
    ComfortPrefs::SetCameraShake(!ComfortPrefs::CameraShake());
    Refresh();
}

void ComfortSettings::ToggleFrameCap() {
    ScreenSteps::Click();
    // A stored cap other than 60 goes to 60, so one press is enough to land on one of the two
    // offered values.
    ComfortPrefs::SetFrameCap(ComfortPrefs::FrameCap() == 60 ? 30 : 60);
    Refresh();
}

void ComfortSettings::Refresh() {
    Label(txtStickSide, Texts::Format(TextKeys::StickSide, {Texts::Get(ComfortPrefs::StickRight() ? TextKeys::Right : TextKeys::Left)}));
    const int dz = ComfortPrefs::DeadZonePercent();
    // Zero is a chosen dead zone and gets the plain label; only a negative value shows the
    // automatic one with the stick's own percentage.
    Label(txtDeadZone, dz < 0 ? Texts::Format(TextKeys::DeadZoneAuto, {std::to_string(OwnDeadZonePercent())})
                              : Texts::Format(TextKeys::DeadZone, {std::to_string(dz)}));
    Label(txtInvertLook, Texts::Format(TextKeys::InvertLook, {OnOff(ComfortPrefs::InvertLook())}));
    Label(txtCaptions, Texts::Format(TextKeys::Captions, {OnOff(ComfortPrefs::Captions())}));
    Label(txtCameraShake, Texts::Format(TextKeys::CameraShake, {OnOff(ComfortPrefs::CameraShake())}));
    Label(txtFrameCap, Texts::Format(TextKeys::FrameRate, {std::to_string(ComfortPrefs::FrameCap())}));
}

}  // namespace game

// Each handler is registered under its name as a string, so a renamed or added one needs its entry
// changed here too.
SH_REGISTER_COMPONENT(game::ComfortSettings, .Method("ShowPage", &game::ComfortSettings::ShowPage)
                                                 .Method("HidePage", &game::ComfortSettings::HidePage)
                                                 .Method("ToggleStickSide", &game::ComfortSettings::ToggleStickSide)
                                                 .Method("DeadZoneDown", &game::ComfortSettings::DeadZoneDown)
                                                 .Method("DeadZoneUp", &game::ComfortSettings::DeadZoneUp)
                                                 .Method("ToggleInvertLook", &game::ComfortSettings::ToggleInvertLook)
                                                 .Method("ToggleCaptions", &game::ComfortSettings::ToggleCaptions)
                                                 .Method("ToggleCameraShake", &game::ComfortSettings::ToggleCameraShake)
                                                 .Method("ToggleFrameCap", &game::ComfortSettings::ToggleFrameCap));
