#pragma once
// A light: directional (shines along its transform's forward from infinitely far), point
// (from its position, fading out at range) or spot (a cone of spotAngle along forward).
#include <string>

#include "engine/render/RenderList.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Light : public Component {
    SH_COMPONENT(Light)
public:
    SH_NESTED_ENUM(LightType, Directional, Point, Spot)

    /// Directional, point or spot.
    LightType type = LightType::Directional;
    /// Its colour, multiplied by intensity.
    Color color = Color::white();
    /// Brightness; 0 is off.
    float intensity = 1.0f;
    /// Reach of point and spot lights, in world units.
    float range = 10.0f;
    /// Full cone angle of a spot light, in degrees.
    float spotAngle = 30.0f;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    void OnEnable() override;
    void OnDisable() override;

    /// Sets the colour (screens' lighting presets do).
    void SetColor(const Color& c) { color = c; }
    void SetIntensity(float value) { intensity = value; }
    /// Where it shines: its transform's forward.
    glm::vec3 direction() const;

private:
    template <class>
    friend class RenderList;
    RenderSlot renderSlot_;
};

}  // namespace engine
