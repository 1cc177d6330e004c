/*
 * Keeps one table that ties each step kind to its route-file key and default timeout, and builds
 * the short text that names a step in messages. The loader matches keys against this table and
 * StepKindName() searches it the other way, so reading and printing share one spelling.
 */
#include "app/common/bot/RouteStep.h"

#include <cstdio>

namespace app::bot {

// The table is static, so the returned span stays valid after the call. A new kind needs a row
// here, or no route file can name it and StepKindName() gives "?".
std::span<const StepKindInfo> StepKinds() {
    static constexpr StepKindInfo kKinds[] = {
        {StepKind::Go, "go", 90},
        {StepKind::GoTo, "goTo", 90},
        {StepKind::Face, "face", 15},
        {StepKind::Tap, "tap", 10},
        {StepKind::Key, "key", 5},
        {StepKind::WaitScreen, "waitScreen", 60},
        {StepKind::WaitSeconds, "waitSeconds", 0},  // the loader makes it the wait plus a margin
        {StepKind::WaitActive, "waitActive", 60},
        {StepKind::WaitInactive, "waitInactive", 60},
        {StepKind::WaitControls, "waitControls", 60},
        {StepKind::ExpectSpeech, "expectSpeech", 30},
        {StepKind::WatchAd, "watchAd", 90},
    };
    return kKinds;
}

const char* StepKindName(StepKind kind) {
    for (const StepKindInfo& k : StepKinds())
        if (k.kind == kind) return k.key;
    return "?";
}

// %g drops trailing zeros, so a point prints as [1, 0, 4.5]. The buffer holds numbers only;
// targets of any length are appended to the string instead.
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
    // The remaining kinds all keep their argument in `target`, giving text such as tap "use".
    default: return out + " \"" + target + "\"";
    }
}

}  // namespace app::bot
