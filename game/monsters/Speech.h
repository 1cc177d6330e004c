#pragma once
#include "engine/scene/Enum.h"

namespace game {

/// The thought line a speech volume (BoxDisplaySpeech) shows; NONE shows nothing.
SH_ENUM(Speech, NONE, SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT, SPEECH_Thesearrowsarefordirections,
        SPEECH_Lightbluedoorthisseemstobetheplacetheloudspeakermentioned, SPEECH_Thisislittleonesinthepaper,
        SPEECH_lookslikethatcyanliquidneedstobeputinthisjar, SPEECH_Whyisthereanumberhere)

}  // namespace game
