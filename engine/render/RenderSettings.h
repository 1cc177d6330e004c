#pragma once
// Scene-wide lighting values: ambient light and fog. One per world, held by its render world;
// a SceneLighting component loads them from scene data, and screens' lighting presets may set
// them from code.
#include <string>

#include "engine/scene/Color.h"
#include "engine/scene/Enum.h"

namespace engine {

class Reflector;

struct RenderSettings {
    SH_NESTED_ENUM(FogMode, Linear, Exponential, ExponentialSquared)

    /// Light that reaches every lit surface from everywhere.
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    /// Multiplies ambientLight.
    float ambientIntensity = 1.0f;
    /// Fog on or off.
    bool fog = false;
    /// What distant surfaces fade to.
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    /// How fog thickens with distance.
    FogMode fogMode = FogMode::ExponentialSquared;
    /// Exponential modes.
    float fogDensity = 0.01f;
    /// Linear mode: fog starts and is complete at these distances from the camera.
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;

    /// Lists the fields for scene data.
    void Reflect(Reflector& r);
    /// Why the values cannot work (negative density, fog ending before it starts), or "".
    std::string Check() const;

    /// The settings of the current world; throws EngineError without a world.
    static RenderSettings& current();
};

}  // namespace engine
