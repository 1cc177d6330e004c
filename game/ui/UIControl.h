#pragma once
// Base of every screen and popup: shows or hides its panel and puts the scene's light into the
// lighting preset chosen for it.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Light.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"
#include "engine/ui/Canvas.h"

namespace game {

SH_ENUM(MenuUI, None, GamePlay, HomeUI, LoseUI, WinUI, WinFullChapterUI, TutorialsUI)
SH_ENUM(PopupUI, None, Pause, ItemRewards, Settings)
SH_ENUM(LightScreen, HOME, INGAME, LOSE, WIN, SELECTCHAPTER, WINFULLCHAPTER, TUTORIALS)

class UIControl : public engine::Component {
    SH_COMPONENT(UIControl)
public:
    engine::Ref<engine::Light> light;
    engine::Ref<engine::Canvas> canvas;
    LightScreen lightScreen = LightScreen::HOME;
    std::vector<engine::Color> colors;
    std::vector<glm::vec3> rotationLight;

    void Reflect(engine::Reflector& r) override;
    /// Activates or deactivates the panel's object (its activation steps run before this returns).
    virtual void Show(bool value);
    /// Applies the lighting preset of `lightScreen` to `light`.
    virtual void ShowLight();

protected:
    /// Sets the render mode of the panel's canvas, if it has one.
    void SetCanvasMode(engine::Canvas::RenderMode mode);

private:
    void SetLight(int vt, const glm::vec3& ro, float inten);
};

}  // namespace game
