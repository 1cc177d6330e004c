/*
 * Looks up the object's light and mesh renderer once at creation, keeps both for the accessors,
 * then whitens the emission of the renderer's material.
 */
#include "game/items/LEDNode.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace game {

void LEDNode::Reflect(engine::Reflector& r) {
    r("prevNode", prevNode)("isFirstNode", isFirstNode)("isPointLightEn", isPointLightEn)("slowProgress", slowProgress)(
        "lightState", lightState);
}

void LEDNode::Awake() {
    pointLight_ = gameObject()->GetComponent<engine::Light>();
    rend_ = gameObject()->GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* renderer = rend_.get();
    // Both lookups are stored before this exit, so pointLight() still answers on an object that
    // has no renderer or material.
    if (!renderer || renderer->materialCount() == 0) return;
    if (engine::AssetRef<engine::Material> mat = renderer->material())
        mat->SetColor(engine::Material::kEmissionColor, engine::Color::white());
}

}  // namespace game

SH_REGISTER_COMPONENT(game::LEDNode, .Method("UpdateColor", &game::LEDNode::UpdateColor));
