#pragma once
// A bird of map 3 that wanders to random points inside a box.
#include <glm/vec3.hpp>

#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace game {

/// One wandering bird.
class BirdMapThreeController : public engine::Component {
    SH_COMPONENT(BirdMapThreeController)
public:
    /// Within this distance of its goal the bird picks a new one.
    static constexpr float kReach = 1.0f;

    /// The bird's current goal; moved by this component.
    engine::Ref<engine::Transform> targetBird;
    /// The path-finding agent walked to targetBird.
    engine::Ref<engine::PathAgent> pathAgent;
    /// Kept for scene data; nothing reads it.
    engine::Ref<engine::DestinationSetter> destinationSetter;
    /// Its world bounding box is the area the bird wanders in.
    engine::Ref<engine::MeshRenderer> locationMove;
    /// Kept for scene data; nothing reads it.
    glm::vec3 target{0};

    void Reflect(engine::Reflector& r) override {
        r("targetBird", targetBird)("pathAgent", pathAgent)("destinationSetter", destinationSetter)(
            "locationMove", locationMove)("target", target);
    }
    /// A first goal.
    void OnEnable() override;
    /// A new goal once the bird is within kReach of the current one.
    void Update() override;
    /// Places targetBird at a uniform random point of the box and walks the agent there.
    void MoveBirdChild();
};

}  // namespace game
