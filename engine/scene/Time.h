#pragma once
#include <cstdint>

namespace engine {

/// The clocks of one world. Frame time and the physics step are scaled by timeScale; real
/// time is not. During FixedUpdate, deltaTime reads the physics step.
struct TimeState {
    float deltaTime = 0;           // scaled time of this frame (or of this physics step)
    float unscaledDeltaTime = 0;   // real time of this frame, clamped to maximumDeltaTime
    float fixedDeltaTime = 0.02f;  // the physics step, in game time
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxPhysicsStepsPerFrame = 8;
    double time = 0;                  // game time at the start of this frame
    double unscaledTime = 0;          // sum of unscaled frame times
    double fixedTime = 0;             // game time of the last physics step
    double realtimeSinceStartup = 0;  // real time, never clamped or scaled
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Reads the clocks of the current world.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    /// Sets the time scale (0 freezes game time, routines' scaled waits and tweens).
    static void SetTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static int64_t frameCount();
};

}  // namespace engine
