#pragma once
// Teeth: a marker whose material stays unset.
#include "game/items/Items.h"

namespace game {

/// Marks teeth.
class Teeth : public Items {
    SH_COMPONENT(Teeth)
public:
    /// Nothing on creation: the object keeps no material.
    void Start() override {}
};

}  // namespace game
