#pragma once
// Footstep settings kept with the player; no code reads them.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Reflect.h"

namespace game {

/// Which step sounds a surface would play.
struct Footsteps {
    std::string SurfaceTag = "Untagged";
    std::vector<engine::AssetRef<engine::AudioClip>> stepSounds;

    void Reflect(engine::Reflector& r) { r("SurfaceTag", SurfaceTag)("stepSounds", stepSounds); }
};

}  // namespace game
