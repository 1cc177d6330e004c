/*
 * Moves the player's body once a frame: reads the stick or the keyboard into a walk direction,
 * turns the body to the look's yaw, then tests the ground and applies jump and fall. Walk and
 * vertical motion reach the character controller as two separate moves, with the ground test
 * between them. velocity.y carries the jump or fall speed from one frame to the next.
 */
#include "game/player/PlayerMovement.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/ui/GamePlayUI.h"

namespace game {

void PlayerMovement::Reflect(engine::Reflector& r) {
    r("controller", controller)("setCamControl", setCamControl)("selection", selection)("remoteControl", remoteControl)(
        "handControl", handControl)("speed", speed)("paceScale", paceScale)("move", move)("gravity", gravity)("jumpHeight", jumpHeight)(
        "velocity", velocity)("camTarget", camTarget)("groundCheck", groundCheck)("cam", cam)(
        "groundLayer", groundLayer)("isGrounded", isGrounded)("distance", distance)("editor", editor)(
        "animHand", animHand)("joystick", joystick);
}

std::string PlayerMovement::CheckFields() const {
    if (std::string e = groundLayer.Check(); !e.empty()) return "groundLayer: " + e;
    if (!std::isfinite(distance) || distance < 0) return "distance must be a radius of 0 or more";
    if (!std::isfinite(paceScale) || paceScale <= 0) return "paceScale must be a positive number";
    return {};
}

// Each link is replaced only when its source exists at this moment; otherwise the earlier value
// stays.
void PlayerMovement::OnEnable() {
    if (GameController* gc = GameController::ins.get()) {
        remoteControl = gc->remoteControl;
        handControl = gc->handControl;
    }
    if (engine::Camera* main = engine::Camera::main()) cam = main->transform();
    if (GamePlayUI* hud = CurrentHud()) joystick = hud->floatingJoystick;
}

void PlayerMovement::Update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Input::GetKeyDown(engine::KeyCode::Z)) editor = true;

    float h = 0, v = 0;
    if (editor) {
        h = engine::Input::GetAxis("Horizontal");
        v = engine::Input::GetAxis("Vertical");
        GameController* gc = GameController::ins.get();
        engine::Animator* hand = gc ? gc->animhandControl.get() : nullptr;
        engine::Animator* remote = gc ? gc->animRemoteControl.get() : nullptr;
        const bool walking = h != 0 || v != 0;
        if (hand && !animHand) hand->SetInteger(PreConsts::ANIM_CHANGEANIMRUN, walking ? 1 : 0);
        if (remote) remote->SetEnabled(walking);
    } else if (engine::OnScreenStick* stick = joystick.get()) {
        // The stick's own touch hooks drive the tools' animations in this mode.
        h = stick->Horizontal();
        v = stick->Vertical();
    }

    // The body's axes before this frame's turn: the walk follows last frame's yaw.
    engine::Transform* body = transform();
    const glm::vec3 right = body->right();
    const glm::vec3 forward = body->forward();
    move = glm::vec3(h * right.x + v * forward.x, 0.01f, h * right.z + v * forward.z);

    if (SetCamControl* look = setCamControl.get())
        body->SetRotation(engine::Transform::EulerToQuat({0, look->tempCamTarget.y, 0}));

    engine::CharacterController* mover = controller.get();
    // With speed 15, paceScale 1 and a frame of 0.02 s, full forward input walks 0.3 units.
    if (mover) mover->Move(move * (speed * paceScale) * dt);

    const engine::Transform* feet = groundCheck.get();
    // Tested after the walk, so the jump and gravity below act on where the body now stands.
    isGrounded = engine::Physics::CheckSphere(feet ? feet->position() : body->position(), distance, groundLayer);

    if (isGrounded && engine::Input::GetKeyDown(engine::KeyCode::Space)) Jump();
    // A jump started just above keeps its full speed for this frame, because isGrounded is still
    // true from the test.
    if (!isGrounded) velocity.y += gravity * dt;
    if (mover) mover->Move(velocity * dt);
}

// Can be called by name as well as from Update, so it checks the last ground test itself. The
// take-off speed is the root of 2 x gravity x height: a height of 2 with gravity -10 gives the
// root of 40, about 6.3 units per second, which gravity uses up over 2 units. It replaces any
// leftover fall speed instead of adding to it.
void PlayerMovement::Jump() {
    if (!isGrounded) return;
    PlayNamedSound(PreConsts::AUDIO_JUMP);
    // A gravity pointing up would ask for the root of a negative number: no lift then.
    velocity.y = std::sqrt(std::max(0.0f, jumpHeight * -2.0f * gravity));
}

}  // namespace game

SH_REGISTER_COMPONENT(game::PlayerMovement, .Method("Jump", &game::PlayerMovement::Jump));
