#include "game/monsters/ScrollTexture.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// A repeating texture looks the same at offset x and x - floor(x); keeping the offset small
// keeps it exact after hours of play (a float of several thousand, in a phone's medium-precision
// shader, would step in whole texels or worse).
float Wrap01(double v) {
    const float w = static_cast<float>(v - std::floor(v));
    return w >= 1.0f ? 0.0f : w;  // a hair below a whole number rounds up to it
}
}  // namespace

glm::vec2 ScrollTexture::OffsetAt(double t, float speedX, float speedY) {
    return {Wrap01(t * speedX), Wrap01(t * speedY)};
}

void ScrollTexture::Start() { meshRenderer = GetComponent<engine::MeshRenderer>(); }

void ScrollTexture::Update() {
    auto* r = meshRenderer.get();
    if (!r || r->materialCount() == 0 || !r->GetSharedMaterial(0)) return;
    r->material()->SetTextureOffset(OffsetAt(world().time.realtimeSinceStartup, scrollSpeedX, scrollSpeedY));
}

}  // namespace game

SH_REGISTER_COMPONENT(game::ScrollTexture);
