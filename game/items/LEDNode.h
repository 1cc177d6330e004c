#pragma once
// A light of a LED chain. Only its creation step acts (its renderer's emission turns white);
// the chain's fields are kept for scene data.
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"

namespace game {

/// A light of the LED chain.
class LEDNode : public engine::Component {
    SH_COMPONENT(LEDNode)
public:
    /// Where a node's fade stands.
    SH_NESTED_ENUM(LightState, INCR, DECR, IDLE)

    /// The node before this one in the chain.
    engine::Ref<LEDNode> prevNode;
    /// The chain starts at this node.
    bool isFirstNode = false;
    /// The node drives its point light.
    bool isPointLightEn = false;
    /// The node fades slowly.
    bool slowProgress = false;
    /// Where the node's fade stands; stays IDLE.
    LightState lightState = LightState::IDLE;

    void Reflect(engine::Reflector& r) override;
    /// Takes the own light and renderer and sets the renderer's emission to white.
    void Awake() override;
    /// Empty: the chain does not animate.
    void UpdateColor() {}

    /// Whether the next node may start; only the node itself sets it.
    bool nextStart() const { return nextStart_; }
    /// The own light, taken when created (absent when the object has none).
    engine::Light* pointLight() const { return pointLight_.get(); }
    /// The own mesh renderer, taken when created (absent when the object has none).
    engine::MeshRenderer* rend() const { return rend_.get(); }

private:
    bool nextStart_ = false;
    // Found on the own object when created; not data.
    engine::Ref<engine::Light> pointLight_;
    engine::Ref<engine::MeshRenderer> rend_;
};

}  // namespace game
