/*
 * Switches a panel's object on or off and puts a scene light into one of seven presets. ShowLight
 * turns lightScreen into an index, and that one index picks both the rotation and the colour, so
 * the two lists follow the enum's order.
 */
#include "game/ui/UIControl.h"

#include "engine/base/EngineError.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

void UIControl::Reflect(engine::Reflector& r) {
    r("light", light)("canvas", canvas)("lightScreen", lightScreen)("colors", colors)("rotationLight", rotationLight);
}

void UIControl::Show(bool value) { gameObject()->SetActive(value); }

void UIControl::ShowLight() {
    int vt = static_cast<int>(lightScreen);
    if (vt < 0 || vt > 6) return;
    // Only the in-game preset is dim; the intensities are the screen's, not the data's.
    float inten = lightScreen == LightScreen::INGAME ? 0.1f : 1.0f;
    // The rotation is looked up before SetLight tests the light, so rotationLight is read even
    // when no light is set.
    SetLight(vt, engine::At(rotationLight, vt, "rotationLight"), inten);
}

void UIControl::SetLight(int vt, const glm::vec3& ro, float inten) {
    engine::Light* l = light.get();
    if (!l) return;
    l->transform()->SetRotation(engine::Transform::EulerToQuat(ro));
    l->color = engine::At(colors, vt, "colors");
    l->intensity = inten;
}

void UIControl::SetCanvasMode(engine::Canvas::RenderMode mode) {
    if (engine::Canvas* c = canvas.get()) c->SetRenderMode(mode);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::UIControl);
