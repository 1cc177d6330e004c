/*
 * Plays catalogue sounds by name, music and two random loops through audio sources it refers to
 * but does not create. A request runs from PlayOther through Find to PlayEntry, which tells the
 * caption hook, resolves the source and copies the entry's settings onto it. An entry's number is
 * its index, shared by sounds and audioSourceOncePlay, so NumberSounds has to run before anything
 * is played or stopped by name. The loops are coroutines that look at their stop flags only
 * between waits.
 */
#include "game/audio/AudioManager.h"

#include <cmath>
#include <set>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/audio/Caption.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"

namespace game {

using engine::AudioSource;

void AudioManager::Reflect(engine::Reflector& r) {
    r("settingsMusic", settingsMusic)("settingsSound", settingsSound)("audioClips", audioClips)(
        "sourceBackGround", sourceBackGround)("sourceBackGroundIngame", sourceBackGroundIngame)(
        "sourceClick", sourceClick)("audioSourceOncePlay", audioSourceOncePlay)("randomVoiceSnail", randomVoiceSnail)(
        "clipVoiceSnail", clipVoiceSnail)("randomNoiseThudra", randomNoiseThudra)("clipNoiseThudra", clipNoiseThudra)(
        "clipMiniGameMap2", clipMiniGameMap2)("sounds", sounds)("checkRandomNnoiseThudra", checkRandomNnoiseThudra)(
        "checkRandomSoundSnail", checkRandomSoundSnail)("stingers", stingers);
}

std::string AudioManager::CheckFields() const {
    // Spare sources pass; too few do not, because 12 sounds with 10 sources would leave numbers 10
    // and 11 without a slot.
    if (audioSourceOncePlay.size() < sounds.size())
        return "audioSourceOncePlay has " + std::to_string(audioSourceOncePlay.size()) + " sources for " +
               std::to_string(sounds.size()) + " sounds (one each)";
    std::set<std::string, std::less<>> names;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const Sound& s = sounds[i];
        const std::string at = "sounds[" + std::to_string(i) + "]";
        // NaN fails both comparisons, so without the isfinite test it would pass as a valid
        // volume.
        if (!std::isfinite(s.volume) || s.volume < 0 || s.volume > 1) return at + ".volume must be within 0..1";
        // PlayOther takes the first entry of a name: a second one could never sound.
        if (!names.insert(s.name).second) return at + ": the name \"" + s.name + "\" is given twice";
    }
    for (size_t i = 0; i < stingers.size(); ++i)
        if (!names.contains(stingers[i].play))
            return "stingers[" + std::to_string(i) + "].play \"" + stingers[i].play + "\" is not a sound of the catalogue";
    return {};
}

void AudioManager::Awake() {
    if (AudioManager* first = ins.get(); first && first != this) {
        world().Destroy(gameObject());
        return;
    }
    ins = this;
    world().DontDestroyOnLoad(gameObject());
    // Numbered now as well as at Start, so a sound asked for before the first frame finds its source.
    NumberSounds();
}

void AudioManager::Start() {
    NumberSounds();
    // A stored 1.0 means muted here; any other value leaves the sources' mute as it was.
    if (Prefs::SAVEVOLUMEMUSIC == 1.0f) SettingsMusic(true);
    if (Prefs::SAVEVOLUMESOUND == 1.0f) SettingsSound(true);
}

// Ties sounds[i] to audioSourceOncePlay[i]; run it again after the catalogue changes size or
// order, or entries play on another's source.
void AudioManager::NumberSounds() {
    for (size_t i = 0; i < sounds.size(); ++i) sounds[i].number = static_cast<int32_t>(i);
}

const Sound* AudioManager::Find(std::string_view nameSound) const {
    for (const Sound& s : sounds)
        if (s.name == nameSound) return &s;
    return nullptr;
}

// Gives null in two cases: a number outside the list, which is logged (number 5 with 5 sources),
// and a slot whose reference is empty, which is silent. Callers must test the result.
AudioSource* AudioManager::SourceOf(const Sound& s) const {
    if (s.number < 0 || static_cast<size_t>(s.number) >= audioSourceOncePlay.size()) {
        // Sound never stops the game: a catalogue that outgrew its sources (CreateSound) only logs.
        engine::Debug::LogError(DebugName() + ": sound \"" + s.name + "\" has no source (number " +
                                std::to_string(s.number) + ", " + std::to_string(audioSourceOncePlay.size()) +
                                " sources)");
        return nullptr;
    }
    return audioSourceOncePlay[static_cast<size_t>(s.number)].get();
}

// At 64 names the oldest goes before the new one is added. Stingers go straight to PlayEntry, so
// they are not recorded and a pair naming each other cannot recurse; each is told under its own
// caption key, not the caller's.
void AudioManager::PlayOther(std::string_view nameSound, std::string_view caption) {
    if (played.size() >= kPlayedHistory) played.erase(played.begin());
    played.emplace_back(nameSound);
    const Sound* s = Find(nameSound);
    if (!s) return;
    PlayEntry(*s, caption);
    // A stinger rides on its sound; it starts no stingers of its own.
    for (const Stinger& st : stingers)
        if (st.after == nameSound)
            if (const Sound* with = Find(st.play)) PlayEntry(*with, {});
}

// The caption is told before the source is looked up, so it shows even when the entry has none.
// Volume, loop and clip are written on every play, which also picks up a clip changed by SetClip.
void AudioManager::PlayEntry(const Sound& entry, std::string_view caption) {
    const Sound* s = &entry;
    TellPlayed(s->name, caption);
    AudioSource* src = SourceOf(*s);
    if (!src) return;
    src->volume = s->volume;
    src->loop = s->loop;
    src->clip = s->clip;
    src->Play();
}

void AudioManager::SetClip(std::string_view nameSound, const engine::AssetRef<engine::AudioClip>& clip) {
    for (Sound& s : sounds) {
        if (s.name != nameSound) continue;
        if (s.clip == clip) return;
        AudioSource* src = SourceOf(s);
        // Compared with the old clip, so this has to come before s.clip is replaced; a source busy
        // with something else is left alone.
        const bool playing = src && src->isPlaying() && src->clip == s.clip;
        s.clip = clip;
        if (playing) {
            src->clip = clip;
            src->Play();
        }
        return;
    }
}

// The name "Door" with no caption gives CAPTION_Door, while a caption such as EVENT_NoKeyCard
// passes unchanged. The hook gets a view of a local string, so it must copy the key to keep it.
void AudioManager::TellPlayed(std::string_view name, std::string_view caption) {
    if (!onSoundPlayed) return;
    const std::string key = caption.empty() ? Caption::KeyOfSound(name) : std::string(caption);
    // A listener's fault must not stop the sound that was asked for.
    world().Guard(this, "onSoundPlayed", [&] { onSoundPlayed(key); });
}

void AudioManager::StopOther(std::string_view nameSound) {
    if (const Sound* s = Find(nameSound))
        if (AudioSource* src = SourceOf(*s)) src->Stop();
}

void AudioManager::StopAllSound() {
    for (const auto& src : audioSourceOncePlay)
        if (AudioSource* a = src.get()) a->Stop();
}

void AudioManager::Click() {
    if (AudioSource* a = sourceClick.get()) a->Play();
}

void AudioManager::PlayBackGround() {
    if (AudioSource* a = sourceBackGround.get()) a->Play();
}

void AudioManager::StopBackGround() {
    if (AudioSource* a = sourceBackGround.get()) a->Stop();
}

void AudioManager::PlayBackGroundIngame() {
    if (AudioSource* a = sourceBackGroundIngame.get()) a->Play();
}

void AudioManager::StopBackGroundIngame() {
    if (AudioSource* a = sourceBackGroundIngame.get()) a->Stop();
}

// Mute is separate from volume, so PlayEntry can rewrite a source's volume without undoing the
// switch.
void AudioManager::Mute(const std::vector<engine::Ref<AudioSource>>& sources, bool stage) {
    for (const auto& src : sources)
        if (AudioSource* a = src.get()) a->mute = stage;
}

void AudioManager::SettingsMusic(bool stage) {
    musicMuted_ = stage;
    Mute(settingsMusic, stage);
}

void AudioManager::SettingsSound(bool stage) {
    soundMuted_ = stage;
    Mute(settingsSound, stage);
}

void AudioManager::PauseBg(bool win) { StartRoutine(IePauseBg(win), "IePauseBg"); }

engine::Routine AudioManager::IePauseBg(bool win) {
    if (AudioSource* a = sourceBackGround.get()) a->Pause();
    co_await engine::WaitForSeconds(win ? 2.7 : 4.0);
    if (AudioSource* a = sourceBackGround.get()) a->UnPause();
}

void AudioManager::ContinueBg() {
    AudioSource* bg = sourceBackGround.get();
    if (!bg || !bg->clip) return;
    // A pause still waiting must not resume the music later; the noise and voice loops started on
    // this manager end too. With no clip, the return above leaves them all running.
    StopAllRoutines();
    bg->Play();
}

void AudioManager::RandomNoiseThudra() { StartRoutine(IeRandomNoiseThudra(), "IeRandomNoiseThudra"); }

engine::Routine AudioManager::IeRandomNoiseThudra() {
    // Starting does not clear the flag: the gameplay screen does when it becomes active.
    while (!checkRandomNnoiseThudra) {
        if (!clipNoiseThudra.empty()) {
            // Range leaves out its upper end: three clips give 0, 1 or 2.
            const int pick = engine::Random::Range(0, static_cast<int>(clipNoiseThudra.size()));
            if (AudioSource* a = randomNoiseThudra.get()) {
                a->PlayOneShot(clipNoiseThudra[static_cast<size_t>(pick)]);
                TellPlayed(kNoiseThudraName);
            }
        }
        // The flag is read again only after this wait, so a stop can take up to 14 s to end the
        // loop. Waiting outside the clip test keeps an empty list from spinning.
        co_await engine::WaitForSeconds(engine::Random::Range(10, 15));
    }
}

void AudioManager::PlayVoiceSnail() { StartRoutine(IePlayVoiceSnail(), "IePlayVoiceSnail"); }

engine::Routine AudioManager::IePlayVoiceSnail() {
    // Clears a stop left over from an earlier loop; a stop during this loop is seen at its next pass.
    checkRandomSoundSnail = false;
    for (;;) {
        const GameController* gc = GameController::ins.get();
        // In play the stop flag is held back, not dropped: voices go on every 7 s, and the first
        // pass out of play ends the loop. No controller counts as out of play.
        if (checkRandomSoundSnail && !(gc && gc->inGame)) co_return;
        if (!clipVoiceSnail.empty()) {
            const int pick = engine::Random::Range(0, static_cast<int>(clipVoiceSnail.size()));
            const auto& voice = clipVoiceSnail[static_cast<size_t>(pick)];
            if (AudioSource* a = randomVoiceSnail.get()) {
                a->clip = voice;
                a->PlayOneShot(voice);
                TellPlayed(kVoiceSnailName);
            }
        }
        co_await engine::WaitForSeconds(7);
    }
}

void AudioManager::StopVoiceSnail() {
    checkRandomSoundSnail = true;
    if (AudioSource* a = randomVoiceSnail.get()) a->Stop();
}

// Leaves audioSourceOncePlay as it is; an entry numbered beyond its end is logged by SourceOf when
// played.
void AudioManager::CreateSound() {
    std::vector<Sound> built;
    built.reserve(audioClips.size());
    // A missing clip still gets an entry, with an empty name, so entry i stays matched to
    // audioClips[i].
    for (const auto& clip : audioClips) built.emplace_back(clip ? clip->name : std::string(), clip, false);
    sounds = std::move(built);
    // The manager starts once per run, so the entries are numbered here rather than "at the next start".
    NumberSounds();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::AudioManager, .Method("StopAllSound", &game::AudioManager::StopAllSound)
                                              .Method("Click", &game::AudioManager::Click)
                                              .Method("PlayBackGround", &game::AudioManager::PlayBackGround)
                                              .Method("StopBackGround", &game::AudioManager::StopBackGround)
                                              .Method("PlayBackGroundIngame", &game::AudioManager::PlayBackGroundIngame)
                                              .Method("StopBackGroundIngame", &game::AudioManager::StopBackGroundIngame)
                                              .Method("SettingsMusic", &game::AudioManager::SettingsMusic)
                                              .Method("SettingsSound", &game::AudioManager::SettingsSound)
                                              .Method("PauseBg", &game::AudioManager::PauseBg)
                                              .Method("ContinueBg", &game::AudioManager::ContinueBg)
                                              .Method("RandomNoiseThudra", &game::AudioManager::RandomNoiseThudra)
                                              .Method("PlayVoiceSnail", &game::AudioManager::PlayVoiceSnail)
                                              .Method("StopVoiceSnail", &game::AudioManager::StopVoiceSnail)
                                              .Method("CreateSound", &game::AudioManager::CreateSound));
