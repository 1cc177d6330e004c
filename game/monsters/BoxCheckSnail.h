#pragma once
// The two ends of the snail's corridor. Walking into the entry volume starts the snail's cycle
// (the first time with a look at the snail) and its voice; walking into the exit volume stops
// them. Each volume switches itself off and its partner on, so the two alternate.
#include "engine/physics/BoxCollider.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class MLSnailController;

/// One end of the snail's corridor.
class BoxCheckSnail : public engine::Component {
    SH_COMPONENT(BoxCheckSnail)
public:
    /// Seconds the look-at-snail camera holds the view.
    static constexpr float kLookSeconds = 2.0f;

    /// Kept with the scene data; nothing reads it.
    engine::Ref<engine::GameObject> boxSnail;
    /// The camera that looks at the snail on the first entry.
    engine::Ref<engine::GameObject> camLookSnail;
    /// The partner volume's trigger, switched on when this one fires.
    engine::Ref<engine::BoxCollider> boxColliderDT;
    /// The snail.
    engine::Ref<MLSnailController> mLSnail;
    /// Entry volume (true) or exit volume (false).
    bool checkMoveSnail = false;

    void Reflect(engine::Reflector& r) override;
    /// Every activation shows the look-at-snail camera again at the next first entry; an entry
    /// volume also arms itself again and disarms its partner.
    void OnEnable() override;
    /// "Player": the entry or exit reaction; this volume off, its partner on.
    void OnTriggerEnter(engine::Collider& other) override;

    /// First entry: the line, 2 s on the snail camera with the player frozen, the snail moving.
    engine::Routine IECheckActiveCam();

private:
    // The look-at-snail camera has been shown since the last activation.
    bool checkSetCam = false;
};

}  // namespace game
