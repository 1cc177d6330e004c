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
    /// The head torch: a spot light at the camera shining where it looks (0: none), so the dark
    /// is the ambient light's and the player's own light shows the way.
    float headTorch = 0.0f;
    Color headTorchColor{1.0f, 0.92f, 0.78f, 1.0f};
    /// Metres the torch reaches (its light falls to nothing there).
    float headTorchRange = 14.0f;
    /// The cone's full angle in degrees; its edge is soft.
    float headTorchAngle = 70.0f;

    /// Lists the fields for scene data.
    void Reflect(Reflector& r);
    /// Why the values cannot work (negative density, fog ending before it starts), or "".
    std::string Check() const;

    /// The settings of the current world; throws EngineError without a world.
    static RenderSettings& current();
};

}  // namespace engine
