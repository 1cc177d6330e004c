#pragma once
// AudioBackend: where the mixer's output goes. A device backend (SDL) opens the device in Start
// and pulls AudioMixer::Render from its own audio thread; a backend without a thread of its own
// (the null backend) mixes on the main thread in MixBlock. Every call here except Render comes
// on the main thread.
#include <cstdint>
#include <string>

namespace engine {

class AudioMixer;

/// The mixer's output: interleaved float frames.
struct AudioFormat {
    int sampleRate = 48000;
    int channels = 2;  // 1 or 2; a mono clip goes equally to both
};

/// Why a voice ended.
enum class VoiceEnd {
    Ended,      // a non-looping voice reached its clip's length
    Stopped,    // Stop() on its source
    Restarted,  // Play() on its source started the clip again
    Disabled,   // its source was disabled or its object deactivated
    Destroyed,  // its source or object was destroyed
    Stolen,     // the mixer was full and needed the slot
    Shutdown,   // the mixer went away
};

/// "Ended", "Stopped", ...
const char* VoiceEndName(VoiceEnd reason);

/// One voice starting or ending, as the backend hears of it.
struct VoiceEvent {
    bool started = true;    // false: the voice ended
    uint32_t voice = 0;     // the mixer's voice id
    double time = 0;        // the world's game time (World::time.time) of the frame
    double realtime = 0;    // the world's real time
    std::string source;     // the source's object path
    std::string clip;       // the clip's name
    bool oneShot = false;   // started by PlayOneShot
    VoiceEnd reason = VoiceEnd::Ended;  // for an end
};

/// Where the mixer's output goes (a device, or nowhere).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts output pulling from the mixer (a device may first change the mixer's format
    /// with SetOutputFormat); false, with a log line, when no output can be opened.
    virtual bool Start(AudioMixer& mixer) = 0;
    /// Stops output; once it returns no Render call runs or will run.
    virtual void Stop() = 0;
    /// Once per frame, after the frame's changes were handed to the audio side: a backend
    /// without an audio thread mixes `frames` frames (the frame's real time) now.
    virtual void MixBlock(AudioMixer& mixer, int frames) {}
    /// A voice began.
    virtual void VoiceStarted(const VoiceEvent& e) {}
    /// A voice ended.
    virtual void VoiceStopped(const VoiceEvent& e) {}
};

}  // namespace engine
