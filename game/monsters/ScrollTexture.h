#pragma once
// Scrolls the main texture of the mesh renderer on its own object at a constant speed of real
// time, so pauses and the time scale do not hold it.
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace game {

class ScrollTexture : public engine::Component {
    SH_COMPONENT(ScrollTexture)
public:
    /// Texture offset per second of real time along U.
    float scrollSpeedX = 0;
    /// Texture offset per second of real time along V.
    float scrollSpeedY = 0;

    void Reflect(engine::Reflector& r) override { r("scrollSpeedX", scrollSpeedX)("scrollSpeedY", scrollSpeedY); }
    /// Finds the mesh renderer on the own object.
    void Start() override;
    /// Sets that renderer's own material's main texture offset for the real time now.
    void Update() override;

    /// The offset shown at real time t: t x speed on each axis, brought into [0, 1).
    static glm::vec2 OffsetAt(double t, float speedX, float speedY);

private:
    // Found on the own object before the first frame; not data.
    engine::Ref<engine::MeshRenderer> meshRenderer;
};

}  // namespace game
