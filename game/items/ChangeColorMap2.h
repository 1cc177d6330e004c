#pragma once
// A floor tile of the map-2 colour room: while the player stands on it, the map controller's
// miniGameTrue says whether the tile matches the floor-colour text.
#include "engine/scene/Component.h"

namespace game {

class ChangeTextMap2;

/// A floor tile that reports whether it matches the floor-colour text.
class ChangeColorMap2 : public engine::Component {
    SH_COMPONENT(ChangeColorMap2)
public:
    /// The text the tile compares its id with.
    engine::Ref<ChangeTextMap2> changeTextMap2;
    /// The tile's number.
    int id = 0;

    void Reflect(engine::Reflector& r) override;
    /// A player in the volume sets MapController::ins->miniGameTrue to (changeTextMap2.id == id).
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
