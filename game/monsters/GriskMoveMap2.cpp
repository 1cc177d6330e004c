/*
 * Flings a body upwards on activation, then, while checkMove is set, turns with the player's view
 * and slides towards the player at its own height.
 */
#include "game/monsters/GriskMoveMap2.h"

#include <glm/geometric.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameLinks.h"
#include "game/player/PlayerMovement.h"

namespace game {

void GriskMoveMap2::Start() {
    if (PlayerMovement* pm = CurrentPlayer()) targetPlayer = pm->transform();
}

void GriskMoveMap2::OnEnable() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    // Skipped when there is no body; Start then supplies the target.
    if (PlayerMovement* pm = CurrentPlayer()) targetPlayer = pm->transform();
    body->SetVelocity({0, 40, 0});
}

void GriskMoveMap2::Update() {
    if (!checkMove) return;
    if (SetCamControl* look = CurrentPlayerLook())
        transform()->SetRotation(engine::Transform::EulerToQuat({0, look->tempCamTarget.y, 0}));
    engine::Transform* player = targetPlayer.get();
    if (!player) return;
    const glm::vec3 here = transform()->position();
    wayPointPos = {player->position().x, here.y, player->position().z};
    const glm::vec3 to = wayPointPos - here;
    const float dist = glm::length(to);
    const float step = speed * world().time.deltaTime;
    // At speed 1 and a 0.02 s frame the step is 0.02 units; a gap no longer than that is closed
    // exactly, which also keeps a zero distance out of the division.
    transform()->SetPosition(dist <= step || dist <= 0 ? wayPointPos : here + to / dist * step);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::GriskMoveMap2);
