/*
 * Shows a single line of the player's thoughts on the HUD when the player walks in, then switches
 * its own object off. The line is picked by an enumeration value from the scene data, which LineOf
 * turns into text for OnTriggerEnter.
 */
#include "game/monsters/BoxDisplaySpeech.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

std::string_view BoxDisplaySpeech::LineOf(Speech speech) {
    switch (speech) {
    case Speech::SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT:
        return PreConsts::SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT;
    case Speech::SPEECH_Thesearrowsarefordirections: return PreConsts::SPEECH_Thesearrowsarefordirections;
    case Speech::SPEECH_Lightbluedoorthisseemstobetheplacetheloudspeakermentioned:
        return PreConsts::SPEECH_Lightbluedoorthisseemstobetheplacetheloudspeakermentioned;
    case Speech::SPEECH_Thisislittleonesinthepaper: return PreConsts::SPEECH_Thisislittleonesinthepaper;
    case Speech::SPEECH_lookslikethatcyanliquidneedstobeputinthisjar:
        return PreConsts::SPEECH_lookslikethatcyanliquidneedstobeputinthisjar;
    case Speech::SPEECH_Whyisthereanumberhere: return PreConsts::SPEECH_Whyisthereanumberhere;
    case Speech::NONE: break;
    }
    // Placed after the switch and not in a default case, so a number that matches no case still
    // gets a defined result.
    return {};
}

void BoxDisplaySpeech::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    // An empty line skips only the HUD call. The object still goes off below, so a NONE volume is
    // used up as well.
    if (std::string_view line = LineOf(speech); !line.empty()) ShowHudSpeech(std::string(line));
    TriggerVolume::DeactivateSelf(*this);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxDisplaySpeech);
