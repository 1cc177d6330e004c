#pragma once
// A trigger box that lets a monster break its door open (MOVE) or ignores it (ROTATION).
#include "game/items/Items.h"
#include "game/items/TypeBox.h"

namespace engine {
class Collider;
}

namespace game {

/// A box a monster walks into to start its door's animation.
class BoxRotAndMoveDoor : public Items {
    SH_COMPONENT(BoxRotAndMoveDoor)
public:
    /// Which reaction the box has.
    TypeBox typeBox = TypeBox::MOVE;

    void Reflect(engine::Reflector& r) override;
    /// A monster walking into a MOVE box: the door's animator on, the trigger off.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
