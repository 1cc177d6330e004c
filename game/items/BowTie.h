#pragma once
// A bow tie: a marker whose material stays unset.
#include "game/items/Items.h"

namespace game {

/// Marks a bow tie.
class BowTie : public Items {
    SH_COMPONENT(BowTie)
public:
    /// Nothing on creation: the object keeps no material.
    void Start() override {}
};

}  // namespace game
