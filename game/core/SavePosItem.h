#pragma once
// Puts a map object back in its authored state each time the map is shown: at creation and
// after every revive. Which restoration applies is chosen by the object's Item identity.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"
#include "engine/scene/Ref.h"

namespace game {

/// The restorable object identities of the maps.
SH_ENUM(Item, BACMAP2, CONGTAC, BANBLUEMAP2IN1, BANBLUEMAP2IN2, ITEMKINHMAP2, ENEMYMAP3, CONGTACMOVEOBJ1MAP1,
        OBJMOVEMAP1, REMOTECONTROLMAP1, HANDCONTROLMAP1, GRISKMAP1, BOXAUDIO, BUTTON1AND2MAP2, GRISKMAP2,
        SNAILMAP2, BOXSILENTMAP3, SILENTMAP3)

/// Restores one map object (chosen by `name`) whenever the component becomes active.
class SavePosItem : public engine::Component {
    SH_COMPONENT(SavePosItem)
public:
    /// Saved local position of the restored object.
    glm::vec3 localPos{0};
    /// Saved local Euler angles, in degrees.
    glm::vec3 localRot{0};
    /// The restored object; may differ from this component's own object.
    engine::Ref<engine::Transform> transform;
    /// Glass pieces put back by ITEMKINHMAP2.
    std::vector<engine::Ref<engine::Transform>> glasses;
    /// Local positions of `glasses` recorded on the first activation, one per piece.
    std::vector<glm::vec3> posGlasses;
    /// Which restoration applies.
    Item name = Item::BACMAP2;

    void Reflect(engine::Reflector& r) override;
    /// Runs the restoration of `name`.
    void OnEnable() override;
    /// `transform` to its saved local position (nothing when absent).
    void Pos();
    /// `transform` to its saved local rotation (nothing when absent).
    void Rot();
    /// True once the glass positions have been recorded (or a chain button disarmed).
    bool recorded() const { return check; }

private:
    void RestoreGlasses();
    void RestoreSwitch();
    // Done once per map instance: the glass recorded, so a revive returns it to where the map
    // began; a chain button disarmed, so a revive keeps the arming the button before it gave.
    bool check = false;
};

}  // namespace game
