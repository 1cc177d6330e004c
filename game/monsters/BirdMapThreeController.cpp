/*
 * Keeps a bird wandering by moving a goal marker to a random point and sending the path agent
 * after it, then repeating on arrival.
 */
#include "game/monsters/BirdMapThreeController.h"

#include <glm/geometric.hpp>

#include "engine/base/Random.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void BirdMapThreeController::OnEnable() { MoveBirdChild(); }

void BirdMapThreeController::Update() {
    engine::Transform* goal = targetBird.get();
    if (goal && glm::distance(transform()->position(), goal->position()) <= kReach) MoveBirdChild();
}

void BirdMapThreeController::MoveBirdChild() {
    engine::MeshRenderer* area = locationMove.get();
    engine::Transform* goal = targetBird.get();
    // Both the area and the marker are required; without an agent the marker still moves.
    if (!area || !goal) return;
    const engine::Bounds box = area->bounds();
    const glm::vec3 e = box.extents();
    // Extents are half sizes: centre x 10 with extent 4 gives x from 6 to 14.
    const glm::vec3 d{engine::Random::Range(-e.x, e.x), engine::Random::Range(-e.y, e.y),
                      engine::Random::Range(-e.z, e.z)};
    goal->SetPosition(box.center + d);
    if (engine::PathAgent* agent = pathAgent.get()) agent->SetDestination(goal->position());
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BirdMapThreeController, .Method("MoveBirdChild", &game::BirdMapThreeController::MoveBirdChild));
