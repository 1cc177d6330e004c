#pragma once
// The one place that plays sound: named sound effects, each on its own source (the same name
// restarts, different names overlap), the button click, the two music sources, the music and
// sound switches, and the random noise loop of the large monster and voice loop of the snail.
// A single instance survives scene loads; a second one destroys its object in Awake, so the
// manager belongs on a root object of its own.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/audio/Sound.h"

namespace game {

/// A sound that follows another: when `after` is played by name, `play` is played with it (the
/// scares' stingers under the monsters' own kill and scare sounds).
struct Stinger {
    std::string after;
    std::string play;
    void Reflect(engine::Reflector& r) { r("after", after)("play", play); }
};

class AudioManager : public engine::Component {
    SH_COMPONENT(AudioManager)
public:
    /// The surviving instance.
    static inline engine::Ref<AudioManager> ins;
    /// How many requested names `played` keeps.
    static constexpr size_t kPlayedHistory = 64;
    /// The name the caption hook hears when the large monster's noise loop plays a noise.
    static constexpr const char* kNoiseThudraName = "ThudraNoise";
    /// The name the caption hook hears when the snail's voice loop plays a voice.
    static constexpr const char* kVoiceSnailName = "SnailVoice";

    /// Sources the music switch mutes.
    std::vector<engine::Ref<engine::AudioSource>> settingsMusic;
    /// Sources the sound switch mutes.
    std::vector<engine::Ref<engine::AudioSource>> settingsSound;
    /// Clips CreateSound builds the catalogue from.
    std::vector<engine::AssetRef<engine::AudioClip>> audioClips;
    /// The background music.
    engine::Ref<engine::AudioSource> sourceBackGround;
    /// A second music source for play.
    engine::Ref<engine::AudioSource> sourceBackGroundIngame;
    /// The button click.
    engine::Ref<engine::AudioSource> sourceClick;
    /// One source per catalogue entry, in the order of `sounds`.
    std::vector<engine::Ref<engine::AudioSource>> audioSourceOncePlay;
    /// Plays the snail's voices.
    engine::Ref<engine::AudioSource> randomVoiceSnail;
    /// The snail's voices, picked at random.
    std::vector<engine::AssetRef<engine::AudioClip>> clipVoiceSnail;
    /// Plays the large monster's noises.
    engine::Ref<engine::AudioSource> randomNoiseThudra;
    /// The large monster's noises, picked at random.
    std::vector<engine::AssetRef<engine::AudioClip>> clipNoiseThudra;
    /// Kept with the manager; nothing plays them.
    std::vector<engine::AssetRef<engine::AudioClip>> clipMiniGameMap2;
    /// The named-sound catalogue.
    std::vector<Sound> sounds;
    /// Stop flag of the large monster's noise loop.
    bool checkRandomNnoiseThudra = false;
    /// Stop flag of the snail's voice loop.
    bool checkRandomSoundSnail = false;
    /// Sounds that go with others (see Stinger); scene data.
    std::vector<Stinger> stingers;
    /// Names asked of PlayOther, oldest first (the last kPlayedHistory), known or not.
    std::vector<std::string> played;
    /// Told the caption key of every sound the world hears: each catalogue entry PlayOther starts
    /// (muted or not), as the event key its caller gave or else the sound's own caption key, and
    /// each pass of the two noise loops (kNoiseThudraName, kVoiceSnailName). The HUD's caption
    /// strip sets it; not scene data.
    std::function<void(std::string_view captionKey)> onSoundPlayed;

    void Reflect(engine::Reflector& r) override;
    /// Refuses a catalogue with fewer sources than entries, a volume outside 0..1 or a name given twice.
    std::string CheckFields() const override;
    /// Takes the `ins` slot and survives scene loads, or destroys its object when the slot is taken.
    void Awake() override;
    /// Numbers the catalogue and applies the stored music and sound switches.
    void Start() override;

    /// Plays the first catalogue entry with this exact name from its start on its own source
    /// (restarting it); an unknown name does nothing. `caption` is the event the sound marks
    /// (game/audio/Caption.h); empty, the sound's own caption shows.
    void PlayOther(std::string_view nameSound, std::string_view caption = {});
    /// Stops the source of the first entry with this name; an unknown name does nothing.
    void StopOther(std::string_view nameSound);
    /// Stops every named sound.
    void StopAllSound();
    /// Plays the button click from its start.
    void Click();
    /// Plays the background music from its start.
    void PlayBackGround();
    /// Stops the background music.
    void StopBackGround();
    /// Plays the in-game music from its start.
    void PlayBackGroundIngame();
    /// Stops the in-game music.
    void StopBackGroundIngame();
    /// Mutes (true) or unmutes every music source.
    void SettingsMusic(bool stage);
    /// Mutes (true) or unmutes every sound-effect source.
    void SettingsSound(bool stage);
    /// The music switch's state as SettingsMusic last set it (sources outside the lists follow it).
    bool musicMuted() const { return musicMuted_; }
    /// The sound switch's state as SettingsSound last set it.
    bool soundMuted() const { return soundMuted_; }
    /// Gives the named entry another clip; if its source is playing that entry, it goes on with
    /// the new clip from its start (a loop changes its sound without a gap). Unknown names do nothing.
    void SetClip(std::string_view nameSound, const engine::AssetRef<engine::AudioClip>& clip);
    /// Holds the background music for 2.7 s (win) or 4 s (loss), then resumes it.
    void PauseBg(bool win);
    /// Ends every routine of the manager and plays the background music, if it has a clip.
    void ContinueBg();
    /// Starts the large monster's noise loop: a random noise every 10 to 14 s until its flag is set.
    void RandomNoiseThudra();
    /// Starts the snail's voice loop: a random voice every 7 s until stopped outside play.
    void PlayVoiceSnail();
    /// Silences the snail's voice at once and lets its loop end once no chapter is in play.
    void StopVoiceSnail();
    /// Rebuilds the catalogue from audioClips: one entry per clip, named after it.
    void CreateSound();

    /// The noise loop itself (for callers that start it on the manager directly).
    engine::Routine IeRandomNoiseThudra();
    /// The voice loop itself.
    engine::Routine IePlayVoiceSnail();

private:
    engine::Routine IePauseBg(bool win);
    const Sound* Find(std::string_view nameSound) const;
    engine::AudioSource* SourceOf(const Sound& s) const;
    void NumberSounds();
    void TellPlayed(std::string_view name, std::string_view caption = {});
    void PlayEntry(const Sound& s, std::string_view caption);
    bool musicMuted_ = false;
    bool soundMuted_ = false;
    static void Mute(const std::vector<engine::Ref<engine::AudioSource>>& sources, bool stage);
};

}  // namespace game
