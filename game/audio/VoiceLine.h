#pragma once
// A spoken line that goes with a shown text: plays its named sound through the audio manager
// whenever its object becomes active and stops it when the object is hidden, so a skipped
// cut-scene does not talk over the next one. Through the manager it follows the sound switch
// and shows its caption.
#include <string>

#include "engine/scene/Component.h"

namespace game {

class VoiceLine : public engine::Component {
    SH_COMPONENT(VoiceLine)
public:
    /// The catalogue name of the spoken clip.
    std::string sound;

    void Reflect(engine::Reflector& r) override { r("sound", sound); }
    /// Refuses an empty name.
    std::string CheckFields() const override { return sound.empty() ? "sound is empty" : ""; }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
