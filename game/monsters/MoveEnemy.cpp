/*
 * Sends the agent the point's current position each frame, so a moving point is followed; without
 * an agent or a point nothing is sent.
 */
#include "game/monsters/MoveEnemy.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace game {

void MoveEnemy::Start() { m_Agent = gameObject()->GetComponent<engine::NavMeshAgent>(); }

void MoveEnemy::Update() {
    engine::NavMeshAgent* agent = m_Agent.get();
    engine::Transform* p = point.get();
    if (agent && p) agent->SetDestination(p->position());
}

}  // namespace game

SH_REGISTER_COMPONENT(game::MoveEnemy);
