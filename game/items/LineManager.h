#pragma once
// The wire room's line manager: present in the scene, it does nothing.
#include "engine/scene/Component.h"

namespace game {

/// An empty component kept for scene data.
class LineManager : public engine::Component {
    SH_COMPONENT(LineManager)
};

}  // namespace game
