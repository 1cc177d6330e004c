#pragma once
// Loads a scene's ambient light and fog from scene data: when it becomes active and enabled
// its values become the world's render settings. Code may change the settings afterwards;
// enabling it again applies its values again.
#include <string>

#include "engine/render/RenderSettings.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneLighting : public Component {
    SH_COMPONENT(SceneLighting)
public:
    RenderSettings settings;

    /// The settings' fields are this component's fields.
    void Reflect(Reflector& r) override { settings.Reflect(r); }
    std::string CheckFields() const override { return settings.Check(); }
    void OnEnable() override;
};

}  // namespace engine
