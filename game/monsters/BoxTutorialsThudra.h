#pragma once
// The first chapter's scenes with the large monster: the player walking in hands the view to a
// scripted camera for a few seconds (with the monster waking, or a lamp and a thought line).
#include "engine/physics/BoxCollider.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/monsters/Stage.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that plays one of the large monster's camera scenes.
class BoxTutorialsThudra : public engine::Component {
    SH_COMPONENT(BoxTutorialsThudra)
public:
    /// Seconds the CAM2MAP1 scene holds its camera.
    static constexpr float kCam2Seconds = 4.0f;
    /// Seconds before the line of the other scenes.
    static constexpr float kSpeechDelay = 1.0f;
    /// Seconds the other scenes hold their camera after the line.
    static constexpr float kAfterSpeechSeconds = 11.9f;

    /// The large monster, shown by the CAM1MAP1 scene.
    engine::Ref<engine::GameObject> thudraObj;
    /// The scene's camera.
    engine::Ref<engine::GameObject> camActive;
    /// This volume's trigger, disabled when the scene starts.
    engine::Ref<engine::BoxCollider> boxCollider;
    /// Switched on when the scene starts.
    engine::Ref<engine::GameObject> lampObj;
    /// Which scene.
    Stage stage = Stage::NONE;

    void Reflect(engine::Reflector& r) override {
        r("thudraObj", thudraObj)("camActive", camActive)("boxCollider", boxCollider)("lampObj", lampObj)("stage", stage);
    }
    /// "Player": starts the scene.
    void OnTriggerEnter(engine::Collider& other) override;

    /// Starts the same scene as walking in.
    void SetCamDirEnemy();
    /// The scene: camera on, player frozen, the wait of its stage, camera off, player free.
    engine::Routine IESetCamDirEnemy();
};

}  // namespace game
