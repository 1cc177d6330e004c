#pragma once
// The player's body: walks along its own axes by the movement stick (or the keyboard after Z),
// turns to the look's yaw, falls under gravity and jumps, all through the capsule mover.
#include <glm/vec3.hpp>

#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/ui/OnScreenStick.h"
#include "game/player/SetCamControl.h"

namespace game {

class PlayerMovement : public engine::Component {
    SH_COMPONENT(PlayerMovement)
public:
    /// The capsule mover that moves the body with collision.
    engine::Ref<engine::CharacterController> controller;
    /// The look; its yaw turns the body.
    engine::Ref<SetCamControl> setCamControl;
    /// Kept with the body; movement does not use it.
    engine::Ref<engine::GameObject> selection;
    /// The game controller's remote-control tool, linked when the body becomes active.
    engine::Ref<engine::GameObject> remoteControl;
    /// The game controller's mechanical-hand tool, linked when the body becomes active.
    engine::Ref<engine::GameObject> handControl;
    /// Units per second at full stick deflection.
    float speed = 15;
    /// Metres walked per unit of speed: the game's speeds keep their described values (10 to
    /// walk, twice that boosted) and the player template sets the pace they mean.
    float paceScale = 1;
    /// The world direction of the last frame's walk (y is a constant 0.01).
    glm::vec3 move{0};
    /// Units per second squared (negative is down).
    float gravity = -10;
    /// Units a jump rises.
    float jumpHeight = 2;
    /// Vertical motion; only y changes, and it keeps its value while the ground test holds.
    glm::vec3 velocity{0};
    /// Kept with the body; movement does not use it.
    engine::Ref<engine::GameObject> camTarget;
    /// Centre of the ground test sphere, at the feet (the body's own position when absent).
    engine::Ref<engine::Transform> groundCheck;
    /// The main camera's transform, linked when the body becomes active.
    engine::Ref<engine::Transform> cam;
    /// Layers that count as ground.
    engine::LayerMask groundLayer;
    /// Result of the last ground test.
    bool isGrounded = false;
    /// Radius of the ground test sphere.
    float distance = 0.3f;
    /// Keyboard mode: the arrow and WASD axes walk instead of the stick.
    bool editor = false;
    /// True while the hand tool plays a use gesture: walking leaves the hand animation alone.
    bool animHand = false;
    /// The HUD's movement stick, linked when the body becomes active.
    engine::Ref<engine::OnScreenStick> joystick;

    void Reflect(engine::Reflector& r) override;
    /// Refuses a ground layer name the layer table does not know, and a negative radius.
    std::string CheckFields() const override;
    /// Links the tools, the main camera and the HUD's stick.
    void OnEnable() override;
    /// One frame of walking, turning, the ground test, jumping and gravity.
    void Update() override;
    /// Jumps to jumpHeight (with the "Jump" sound) when on the ground; otherwise nothing.
    void Jump();
};

}  // namespace game
