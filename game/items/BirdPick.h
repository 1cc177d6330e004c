#pragma once
// The bird nest of map 3: each carried bird is shown in the nest; the last one opens it.
#include <vector>

#include "game/items/Items.h"

namespace game {

/// The nest the birds are brought to.
class BirdPick : public Items {
    SH_COMPONENT(BirdPick)
public:
    /// The birds shown in the nest, one per bird brought.
    std::vector<engine::Ref<engine::GameObject>> birdsInNest;
    /// Birds brought so far.
    int countBirds = 0;

    void Reflect(engine::Reflector& r) override;
    /// Puts the carried bird in the nest; the last completes the mission (nothing but a sound
    /// when no bird is carried).
    void ReleaseBirds() override;
};

}  // namespace game
