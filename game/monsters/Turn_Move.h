#pragma once
// Turns and drifts its object at constant rates of game time, in world space or its own.
#include "engine/scene/Component.h"

namespace game {

class Turn_Move : public engine::Component {
    SH_COMPONENT(Turn_Move)
public:
    /// Degrees per second about X, Y and Z.
    int32_t TurnX = 0;
    int32_t TurnY = 0;
    int32_t TurnZ = 0;
    /// Units per second along X, Y and Z.
    int32_t MoveX = 0;
    int32_t MoveY = 0;
    int32_t MoveZ = 0;
    /// True: turn and move about the world's axes; false: about the object's own.
    bool World = false;

    void Reflect(engine::Reflector& r) override {
        r("TurnX", TurnX)("TurnY", TurnY)("TurnZ", TurnZ)("MoveX", MoveX)("MoveY", MoveY)("MoveZ", MoveZ)("World", World);
    }
    /// Turns by the rates times the frame time, then moves the same way.
    void Update() override;
};

}  // namespace game
