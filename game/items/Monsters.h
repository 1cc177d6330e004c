#pragma once
// The sleeping monsters of map 3 that give blood samples.
#include <string>

#include "game/items/Items.h"

namespace game {

/// A sleeping monster the player takes a blood sample from.
class Monsters : public Items {
    SH_COMPONENT(Monsters)
public:
    /// Logs the sample event once and shows the monster's line.
    void PickUpBloodMonsters() override;
    /// The thought line of monster `id` ("" for ids without one).
    static std::string SampleLine(int id);
};

}  // namespace game
