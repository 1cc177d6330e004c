#pragma once
// One link of the map-2 Grisk chase: walking in starts or stops the gliding Grisk and arms the
// next volume; in hide mode it only hides the Grisk (and records the mission once).
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class GriskMoveMap2;

/// A volume of the Grisk chase.
class BoxCheckGrisk2 : public engine::Component {
    SH_COMPONENT(BoxCheckGrisk2)
public:
    /// The next volume of the chain, activated on firing.
    engine::Ref<engine::GameObject> boxCheckGrisk;
    /// The Grisk's objects, shown or hidden.
    std::vector<engine::Ref<engine::GameObject>> objInGrisk;
    /// The gliding Grisk; its object carries the sound source switched with it.
    engine::Ref<GriskMoveMap2> griskMoveMap2;
    /// Firing starts the glide (true) or stops it (false).
    bool checkMoveGrisk = false;
    /// Hide mode: only hides objInGrisk, logs the mission, and stays armed.
    bool checkHideGrisk = false;

    void Reflect(engine::Reflector& r) override {
        r("boxCheckGrisk", boxCheckGrisk)("objInGrisk", objInGrisk)("griskMoveMap2", griskMoveMap2)(
            "checkMoveGrisk", checkMoveGrisk)("checkHideGrisk", checkHideGrisk);
    }
    /// "Player": starts or stops the glide and hands over to the next volume, or hides the Grisk.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
