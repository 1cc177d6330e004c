/*
 * Turns clock readings into frame times to step and times to sleep, answering 0 where a reading is
 * unusable.
 */
#include "app/common/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace app {

double FrameClock::Clamp(double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0) return 0;
    return std::min(elapsedSeconds, kMaxFrameSeconds);
}

int FrameClock::TargetFps(int worldTarget, int fallbackFps, int capFps) {
    const int fps = worldTarget > 0 ? worldTarget : fallbackFps;
    return capFps > 0 && capFps < fps ? capFps : fps;
}

double FrameClock::PaceSeconds(double frameStart, double now, int fps) {
    if (fps <= 0 || !std::isfinite(frameStart) || !std::isfinite(now)) return 0;
    // At 50 fps the budget is 20 ms; a frame that has run 15 ms leaves 5.
    const double left = 1.0 / fps - (now - frameStart);
    return left > 0 ? left : 0;
}

double FrameClock::Tick(double nowSeconds) {
    // Leaves last_ alone, so the next good reading is measured from the last good one.
    if (!std::isfinite(nowSeconds)) return 0;
    if (!started_) {
        started_ = true;
        last_ = nowSeconds;
        return 0;
    }
    const double elapsed = nowSeconds - last_;
    // A clock that went backwards restarts from here rather than owing the difference.
    last_ = nowSeconds;
    return Clamp(elapsed);
}

}  // namespace app
