#include "app/common/bot/RouteStep.h"

#include <cstdio>

namespace app::bot {

const char* StepKindName(StepKind kind) {
    switch (kind) {
    case StepKind::Go: return "go";
    case StepKind::GoTo: return "goTo";
    case StepKind::Face: return "face";
    case StepKind::Tap: return "tap";
    case StepKind::Key: return "key";
    case StepKind::WaitScreen: return "waitScreen";
    case StepKind::WaitSeconds: return "waitSeconds";
    case StepKind::WaitActive: return "waitActive";
    case StepKind::WaitInactive: return "waitInactive";
    case StepKind::WaitControls: return "waitControls";
    case StepKind::ExpectSpeech: return "expectSpeech";
    case StepKind::WatchAd: return "watchAd";
    }
    return "?";
}

std::string RouteStep::Describe() const {
    char buf[96];
    std::string out = StepKindName(kind);
    switch (kind) {
    case StepKind::Go:
        std::snprintf(buf, sizeof buf, " [%g, %g, %g]", point.x, point.y, point.z);
        return out + buf;
    case StepKind::Face:
        if (hasPoint) {
            std::snprintf(buf, sizeof buf, " [%g, %g, %g]", point.x, point.y, point.z);
            return out + buf;
        }
        return out + " \"" + target + "\"";
    case StepKind::WaitSeconds:
        std::snprintf(buf, sizeof buf, " %g", seconds);
        return out + buf;
    case StepKind::WaitControls: return out;
    case StepKind::WatchAd: return out + (watch ? " (watch)" : " (close)");
    default: return out + " \"" + target + "\"";
    }
}

}  // namespace app::bot
