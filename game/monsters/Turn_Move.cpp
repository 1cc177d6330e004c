/*
 * Each frame the whole-number rates are scaled by the frame time and applied to the transform; a
 * TurnY of 90 over 0.02 seconds turns 1.8 degrees.
 */
#include "game/monsters/Turn_Move.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void Turn_Move::Update() {
    const float dt = engine::Time::deltaTime();
    const engine::Space space = World ? engine::Space::World : engine::Space::Self;
    engine::Transform* t = transform();
    t->Rotate(glm::vec3(static_cast<float>(TurnX), static_cast<float>(TurnY), static_cast<float>(TurnZ)) * dt, space);
    // Runs after the turn, so with World false the object moves along its newly turned axes.
    t->Translate(glm::vec3(static_cast<float>(MoveX), static_cast<float>(MoveY), static_cast<float>(MoveZ)) * dt, space);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::Turn_Move);
