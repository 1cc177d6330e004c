#pragma once
// Named sound effects, the button click and the music. (The catalogue comes with the audio
// step; the game core plays names through it.)
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class AudioManager : public engine::Component {
    SH_COMPONENT(AudioManager)
public:
    static inline engine::Ref<AudioManager> ins;
    /// Names played, in order, until the catalogue plays them for real.
    std::vector<std::string> played;

    void Awake() override { ins = this; }
    /// Plays a named sound on its own source (the same name restarts).
    void PlayOther(std::string_view name) { played.emplace_back(name); }
    void StopOther(std::string_view name) {}
};

}  // namespace game
