#pragma once
// The floor-colour text of map 2: the number the floor tiles compare with their own.
#include "engine/scene/Component.h"

namespace game {

/// The number the map-2 floor shows.
class ChangeTextMap2 : public engine::Component {
    SH_COMPONENT(ChangeTextMap2)
public:
    /// The number shown; a tile whose id equals it is the right one.
    int id = 0;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
