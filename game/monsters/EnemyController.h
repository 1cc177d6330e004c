#pragma once
// A path-following monster. (Its patrol, chase and kill come with the monsters step; the game
// core re-aims its destination on a revive.)
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/scene/Component.h"

namespace game {

class EnemyController : public engine::Component {
    SH_COMPONENT(EnemyController)
public:
    engine::Ref<engine::PathAgent> pathAgent;
    engine::Ref<engine::DestinationSetter> destinationSetter;

    void Reflect(engine::Reflector& r) override { r("pathAgent", pathAgent)("destinationSetter", destinationSetter); }
};

}  // namespace game
