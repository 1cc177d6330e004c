#pragma once
// The captain character's kill sounds, called from its animations.
#include "engine/scene/Component.h"

namespace game {

/// The captain's two kill sounds.
class SetCaptainQuorrin : public engine::Component {
    SH_COMPONENT(SetCaptainQuorrin)
public:
    /// Plays "CaptainQuorrinKill1".
    void AudioCaptainQuorrinKill1();
    /// Plays "CaptainQuorrinKill2".
    void AudioCaptainQuorrinKill2();
};

}  // namespace game
