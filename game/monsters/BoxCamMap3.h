#pragma once
// The camera tour of map 3: walking in shows the birds' course through four cameras in turn.
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that plays the birds' camera tour once.
class BoxCamMap3 : public engine::Component {
    SH_COMPONENT(BoxCamMap3)
public:
    /// The tour's first camera.
    engine::Ref<engine::GameObject> cam1;
    /// The second camera (with the jumping line).
    engine::Ref<engine::GameObject> cam2;
    /// The third camera.
    engine::Ref<engine::GameObject> cam3;
    /// The last camera (with the baby birds line).
    engine::Ref<engine::GameObject> cam4;

    void Reflect(engine::Reflector& r) override { r("cam1", cam1)("cam2", cam2)("cam3", cam3)("cam4", cam4); }
    /// "Player": starts the tour.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The tour: 2 s on cam1, 1.8 s on cam2, 4 s on cam3, 4 s on cam4, then the player's view.
    engine::Routine IEBoxCamBirds();
};

}  // namespace game
