/*
 * Validates a light's fields and keeps it listed in its world's RenderWorld from OnEnable until
 * OnDisable.
 */
#include "engine/render/Light.h"

#include <cmath>

#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Light::Reflect(Reflector& r) {
    r("lightType", type)("color", color)("intensity", intensity)("range", range)("spotAngle", spotAngle);
}

std::string Light::CheckFields() const {
    // The isfinite test is needed because NaN would pass the comparison.
    if (!std::isfinite(intensity) || intensity < 0) return "intensity must be 0 or more";
    if (!std::isfinite(range) || range <= 0) return "range must be above 0";
    if (!std::isfinite(spotAngle) || spotAngle <= 0 || spotAngle >= 180) return "spotAngle must lie between 0 and 180";
    return {};
}

void Light::OnEnable() { RenderWorld::Of(world()).lights.Add(this); }

void Light::OnDisable() {
    // Looks the service up and skips removal when the world has none.
    if (auto* rw = world().FindService<RenderWorld>()) rw->lights.Remove(this);
}

glm::vec3 Light::direction() const { return transform()->forward(); }

}  // namespace engine

SH_REGISTER_COMPONENT(engine::Light);
