#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio/AudioMixer.h"

namespace engine {

SdlAudioBackend::~SdlAudioBackend() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback thread to end
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::Open(std::string& error) {
    if (device_) return true;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio driver: ") + SDL_GetError();
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // The rate may differ (the mixer resamples); the sample type and channels SDL converts.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    format_.sampleRate = got.freq;
    format_.channels = got.channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    return true;
}

bool SdlAudioBackend::Start(AudioMixer& mixer) {
    if (!device_) return false;
    // The device is paused, so no callback reads the format while it changes.
    mixer.SetOutputFormat(format_);
    mixer_.store(&mixer, std::memory_order_release);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioBackend::Stop() {
    if (!device_) return;
    SDL_PauseAudioDevice(device_, 1);
    // Taken under the device lock: a callback that already began has finished when this returns.
    SDL_LockAudioDevice(device_);
    mixer_.store(nullptr, std::memory_order_release);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int len) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    const int channels = backend->format_.channels;
    const int frames = len / static_cast<int>(sizeof(float) * static_cast<size_t>(channels));
    AudioMixer* mixer = backend->mixer_.load(std::memory_order_acquire);
    if (!mixer || frames <= 0) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    mixer->Render(reinterpret_cast<float*>(stream), frames);
    backend->pulled_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine
