#pragma once
// The player's body: walking, jumping and gravity on the capsule mover. (The walk itself comes
// with the player's step; the game core sets its speed and reaches its look.)
#include "engine/scene/Component.h"
#include "game/player/SetCamControl.h"

namespace game {

class PlayerMovement : public engine::Component {
    SH_COMPONENT(PlayerMovement)
public:
    engine::Ref<SetCamControl> setCamControl;
    engine::Ref<engine::GameObject> remoteControl;
    engine::Ref<engine::GameObject> handControl;
    float speed = 15;

    void Reflect(engine::Reflector& r) override {
        r("setCamControl", setCamControl)("remoteControl", remoteControl)("handControl", handControl)("speed", speed);
    }
};

}  // namespace game
