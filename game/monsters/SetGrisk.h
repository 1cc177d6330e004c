#pragma once
// The Grisk that drops onto the player in map 2 once its kill camera goes live.
#include <vector>

#include "engine/scene/Component.h"

namespace game {

/// The map-2 Grisk kill scene.
class SetGrisk : public engine::Component {
    SH_COMPONENT(SetGrisk)
public:
    /// Seconds from the start of the kill to the lose screen.
    static constexpr float kLoseDelay = 2.5f;

    /// A camera object; when it is active the kill starts.
    engine::Ref<engine::GameObject> camCheckLose;
    /// The Grisk's model: its animator and its sound source.
    engine::Ref<engine::GameObject> griskParent;
    /// Objects hidden when the kill ends.
    std::vector<engine::Ref<engine::GameObject>> hideObj;
    /// This Grisk is the map-2 killer; otherwise only HideObj is offered.
    bool griskMap2 = false;

    void Reflect(engine::Reflector& r) override {
        r("camCheckLose", camCheckLose)("griskParent", griskParent)("hideObj", hideObj)("griskMap2", griskMap2);
    }
    /// Re-arms the kill and puts the killer back at its local origin.
    void OnEnable() override;
    /// Starts the kill once camCheckLose is active.
    void Update() override;
    /// Deactivates griskParent.
    void HideObj();
    /// Plays "GriskKill".
    void AudioGriskKill();
    /// True once the kill has started.
    bool checkLoseStarted() const { return checkLose; }

private:
    engine::Routine IELoseGame();
    bool checkLose = false;
};

}  // namespace game
