#pragma once
// Named sound effects on their own sources, the button click, the music, the music and sound
// switches, and the random monster noise and snail voice loops.
// (Until the audio step fills it in, this records names so the rest of the game can play them.)
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class AudioManager : public engine::Component {
    SH_COMPONENT(AudioManager)
public:
    static inline engine::Ref<AudioManager> ins;
    /// Stop flag of the large monster's noise loop.
    bool checkRandomNnoiseThudra = false;
    /// Stop flag of the snail's voice loop.
    bool checkRandomSoundSnail = false;
    /// Names played, in order (for tests of other parts of the game).
    std::vector<std::string> played;

    void Reflect(engine::Reflector& r) override {
        r("checkRandomNnoiseThudra", checkRandomNnoiseThudra)("checkRandomSoundSnail", checkRandomSoundSnail);
    }
    void Awake() override { ins = this; }
    /// Plays the catalogue entry with this name on its own source (the same name restarts).
    void PlayOther(std::string_view nameSound) { played.emplace_back(nameSound); }
    /// Stops the source of the first entry with this name.
    void StopOther(std::string_view nameSound) {}
    /// Stops every named sound.
    void StopAllSound() {}
    /// Plays the button click.
    void Click() {}
    void PlayBackGround() {}
    void StopBackGround() {}
    void PlayBackGroundIngame() {}
    void StopBackGroundIngame() {}
    /// Mutes (true) or unmutes the music sources.
    void SettingsMusic(bool stage) {}
    /// Mutes (true) or unmutes the sound-effect sources.
    void SettingsSound(bool stage) {}
    void PauseBg(bool win) {}
    void ContinueBg() {}
    /// Starts the large monster's random noise loop.
    void RandomNoiseThudra() {}
    /// Starts the snail's voice loop.
    void PlayVoiceSnail() {}
    /// Ends the snail's voice loop and stops its voice at once.
    void StopVoiceSnail() {}
};

}  // namespace game
