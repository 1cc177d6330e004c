#pragma once
// The game's scenes from content/'s build list, started the way the application starts them.
#include <cstddef>
#include <string>

#include "engine/data/ContentLibrary.h"
#include "engine/scene/World.h"

namespace e2e {

/// Hands the build list's scenes to `world` and loads the first; returns how many it handed over,
/// 0 (nothing loaded, `error` holding the content's errors) when the content does not load.
inline size_t LoadGameScenes(engine::World& world, std::string& error) {
    engine::ContentErrors errors;
    auto scenes = world.Service<engine::ContentLibrary>().LoadBuildList(errors);
    error = errors.ToString();
    if (!errors.empty() || scenes.empty()) return 0;
    const size_t count = scenes.size();
    world.SetScenes(std::move(scenes));
    world.LoadSceneNow(0);
    return count;
}

}  // namespace e2e
