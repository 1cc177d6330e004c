#pragma once
// A monster on the navigation-mesh agent that follows one point.
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Component.h"

namespace game {

/// Walks the agent on its own object to `point`, every frame.
class MoveEnemy : public engine::Component {
    SH_COMPONENT(MoveEnemy)
public:
    /// The scene position it follows.
    engine::Ref<engine::Transform> point;

    void Reflect(engine::Reflector& r) override { r("point", point); }
    /// Finds the agent on the same object.
    void Start() override;
    /// Sets the agent's destination to point.
    void Update() override;

private:
    engine::Ref<engine::NavMeshAgent> m_Agent;
};

}  // namespace game
