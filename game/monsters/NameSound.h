#pragma once
#include "engine/scene/Enum.h"

namespace game {

/// What a sound volume (BoxAudio) does when it fires.
SH_ENUM(NameSound, WINSCREEN, AUDIO_IMPACTDOORTHUDRA, AUDIO_LOUDSPEAKERS, AUDIO_RANDOMNOISETHUDRA,
        AUDIO_NOTRANDOMNOISETHUDRA, AUDIO_THUDRABREAKDOOR)

}  // namespace game
