#pragma once
// The snail model's animation-event receiver: its attack clip calls PlayAudioAttack, whose
// sound the controller already plays with the attack.
#include "engine/scene/Component.h"

namespace game {

/// Receives the snail's animation events.
class SetSnail : public engine::Component {
    SH_COMPONENT(SetSnail)
public:
    /// Does nothing: the attack sound comes with MLSnailController::AnimAndSoundKill.
    void PlayAudioAttack();
};

}  // namespace game
