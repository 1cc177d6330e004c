#include "app/common/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace app {

double FrameClock::Clamp(double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0) return 0;
    return std::min(elapsedSeconds, kMaxFrameSeconds);
}

double FrameClock::Tick(double nowSeconds) {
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
