#pragma once
// The map's exit: walking in shows the exit camera for 4 s, then wins the chapter.
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

/// The end-of-map volume.
class BoxEndGame : public engine::Component {
    SH_COMPONENT(BoxEndGame)
public:
    /// Seconds the exit camera shows before the win screen.
    static constexpr float kExitSeconds = 4.0f;

    /// The exit camera.
    engine::Ref<engine::GameObject> cam;

    void Reflect(engine::Reflector& r) override { r("cam", cam); }
    /// "Player": the volume goes off and the exit starts.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The exit: camera and end overlay, 4 s, the win (or full-chapter win) screen, the map
    /// destroyed and the chapter-end store update.
    engine::Routine IEEndGame();
};

}  // namespace game
