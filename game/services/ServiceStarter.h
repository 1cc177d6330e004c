#pragma once
// Starts the analytics service (after its dependency check) and the social SDK when created.
#include "engine/scene/Component.h"

namespace game {

class ServiceStarter : public engine::Component {
    SH_COMPONENT(ServiceStarter)
public:
    /// Starts the dependency check (then enables collection) and the social SDK.
    void Awake() override;
};

}  // namespace game
