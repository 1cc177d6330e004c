#pragma once
// The floor-colour text of map 2. (Its behaviour comes with the puzzles.)
#include "engine/scene/Component.h"

namespace game {

class ChangeTextMap2 : public engine::Component {
    SH_COMPONENT(ChangeTextMap2)
};

}  // namespace game
