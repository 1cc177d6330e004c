#pragma once
// Marks an object of a map as belonging to its missions; it has no fields and no behaviour.
#include "engine/scene/Component.h"

namespace game {

/// A marker component for scene data.
class Missions : public engine::Component {
    SH_COMPONENT(Missions)
};

}  // namespace game
