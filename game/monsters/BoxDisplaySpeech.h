#pragma once
// A speech volume: walking in shows one of the player's thoughts.
#include <string_view>

#include "engine/scene/Component.h"
#include "game/monsters/Speech.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that shows a thought line once.
class BoxDisplaySpeech : public engine::Component {
    SH_COMPONENT(BoxDisplaySpeech)
public:
    /// The line shown.
    Speech speech = Speech::NONE;

    void Reflect(engine::Reflector& r) override { r("speech", speech); }
    /// "Player": shows the line (NONE shows nothing), then the object goes off.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The text of a line ("" for NONE and for values outside the enumeration).
    static std::string_view LineOf(Speech speech);
};

}  // namespace game
