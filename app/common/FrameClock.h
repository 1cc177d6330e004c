#pragma once
// Real time to world frames. The world runs its fixed physics steps from whatever frame time it
// is given, so the loop feeds it the real time since the last frame; a stall (a dragged window,
// a debugger, a slow disk) is clamped so the game slows down for a moment instead of jumping.
namespace app {

/// The frame time the window loop hands to World::Step.
class FrameClock {
public:
    /// The longest frame fed to the world: five physics steps.
    static constexpr double kMaxFrameSeconds = 0.1;

    /// Seconds since the last Tick (0 on the first), clamped to 0..kMaxFrameSeconds; a clock
    /// that went backwards or a non-finite reading gives 0.
    double Tick(double nowSeconds);
    /// Forgets the last reading, so the next Tick gives 0 (after a pause, the time away is not owed).
    void Reset() { started_ = false; }

    /// The clamp alone.
    static double Clamp(double elapsedSeconds);

    /// The frame rate the loop keeps to: the world's target (or `fallbackFps` when it sets
    /// none), lowered to the player's cap when that is lower; a cap of 0 or less caps nothing.
    static int TargetFps(int worldTarget, int fallbackFps, int capFps);
    /// Seconds the loop sleeps after a frame that started at `frameStart` and has run until
    /// `now`, to keep to `fps`; 0 when the frame used its budget (or fps is not positive).
    static double PaceSeconds(double frameStart, double now, int fps);

private:
    double last_ = 0;
    bool started_ = false;
};

}  // namespace app
