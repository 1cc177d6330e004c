/*
 * Steps a started session a set number of times by the same frame time and turns the error count
 * into the exit status.
 */
#include "app/common/HeadlessRun.h"

#include <cstdio>

#include "app/common/GameStartup.h"
#include "engine/base/Debug.h"

namespace app {

int RunHeadless(const AppOptions& options) {
    using namespace engine;
    int status = 1;
    auto session = GameSession::Start(options, nullptr, status);
    if (!session) return status;
    World& world = session->world();
    const int frames = options.frames >= 0 ? options.frames : 300;  // past the loading scene
    for (int i = 0; i < frames; ++i) world.Step(options.frameTime);

    std::printf("shiverhall: headless, %d frames, %.2f s game time, scene %d, %zu objects, %d errors\n", frames,
                world.time.time, world.activeSceneIndex(), world.objectCount(), Debug::ErrorCount());
    // Closed before the count is read again, so an error logged during shutdown also gives status
    // 1, though the line above was already printed.
    session.reset();
    return Debug::ErrorCount() == 0 ? 0 : 1;
}

}  // namespace app
