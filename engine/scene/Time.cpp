/*
 * Forwards static clock queries to the TimeState of the current world; with no current world they
 * read a default TimeState instead.
 */
#include "engine/scene/Time.h"

#include "engine/scene/World.h"

namespace engine {
namespace {
const TimeState& Now() {
    static const TimeState none;
    World* w = World::Current();
    return w ? w->time : none;
}
}  // namespace

float Time::deltaTime() { return Now().deltaTime; }
float Time::unscaledDeltaTime() { return Now().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Now().fixedDeltaTime; }
float Time::timeScale() { return Now().timeScale; }
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, so -0.5 freezes game time; without a current world the call does
    // nothing.
    if (World* w = World::Current()) w->time.timeScale = scale < 0 ? 0 : scale;
}
double Time::time() { return Now().time; }
double Time::unscaledTime() { return Now().unscaledTime; }
double Time::realtimeSinceStartup() { return Now().realtimeSinceStartup; }
int64_t Time::frameCount() { return Now().frameCount; }

}  // namespace engine
