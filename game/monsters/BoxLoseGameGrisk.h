#pragma once
// The map-2 volume that sets off the Grisk kill: it shows the camera the killer Grisk watches.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that activates the Grisk kill's camera once.
class BoxLoseGameGrisk : public engine::Component {
    SH_COMPONENT(BoxLoseGameGrisk)
public:
    /// The camera the killer Grisk watches (SetGrisk.camCheckLose).
    engine::Ref<engine::GameObject> camGrisk;

    void Reflect(engine::Reflector& r) override { r("camGrisk", camGrisk); }
    /// "Player": activates camGrisk; the object goes off.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
