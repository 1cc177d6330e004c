/*
 * Ties step kinds to their route-file keys and default timeouts, reads a section's goal, and
 * describes or builds single steps. The table in StepKinds is the one place for keys and timeouts:
 * StepKindName and, through it, Describe look names up there, and the route loader matches a
 * file's keys against it. ReadSectionGoal works apart from the table and fills a SectionGoal from
 * JSON, calling itself for the goals under "any".
 */
#include "app/common/bot/RouteStep.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace app::bot {

// The table has static storage, so the span stays valid after the call returns.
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
        {StepKind::Section, "section", 10},
    };
    return kKinds;
}

const char* StepKindName(StepKind kind) {
    for (const StepKindInfo& k : StepKinds())
        if (k.kind == kind) return k.key;
    return "?";
}

// Appends to goal as it goes, so pass a fresh one and discard it on false, when it may be half
// filled. An empty object returns true and leaves the goal empty. The reason in why is written on
// failure alone.
bool ReadSectionGoal(const nlohmann::json& j, SectionGoal& goal, std::string& why) {
    if (!j.is_object()) {
        why = "needs an object of conditions such as {\"used\": \"Map/Door/Button\"} ({} always plays)";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "above") {
            if (!value.is_object()) {
                why = "\"above\" needs an object of paths and heights";
                return false;
            }
            for (const auto& [path, y] : value.items()) {
                if (path.empty() || !y.is_number()) {
                    why = "\"above\" needs an object path and a height in metres";
                    return false;
                }
                goal.above.emplace_back(path, y.get<float>());
            }
            continue;
        }
        if (key == "says") {
            if (!value.is_object()) {
                why = "\"says\" needs an object of paths and texts";
                return false;
            }
            for (const auto& [path, text] : value.items()) {
                if (path.empty() || !text.is_string()) {
                    why = "\"says\" needs an object path and a text";
                    return false;
                }
                goal.says.emplace_back(path, text.get<std::string>());
            }
            continue;
        }
        if (key == "playerXAbove" || key == "playerXBelow") {
            if (!value.is_number()) {
                why = "\"" + key + "\" needs a number";
                return false;
            }
            (key == "playerXAbove" ? goal.playerXAbove : goal.playerXBelow) = value.get<float>();
            continue;
        }
        if (key == "any") {
            if (!value.is_array() || value.empty()) {
                why = "\"any\" needs a list of goals";
                return false;
            }
            for (const auto& one : value) {
                // Each alternative gets its own object, which keeps its conditions apart from
                // those of the outer goal. A failure inside passes its reason up through the same
                // why.
                SectionGoal g;
                if (!ReadSectionGoal(one, g, why)) return false;
                goal.any.push_back(std::move(g));
            }
            continue;
        }
        // The remaining conditions share one shape, a list of strings, so the key just selects
        // which list to fill. Null marks an unknown key.
        std::vector<std::string>* list = key == "used" ? &goal.used : key == "gone" ? &goal.gone : key == "shown" ? &goal.shown : key == "heard" ? &goal.heard : nullptr;
        if (!list) {
            why = "unknown condition \"" + key + "\" (used, gone, shown, heard, says, above, playerXAbove, playerXBelow, any)";
            return false;
        }
        // A lone value is wrapped in a list so that one loop serves both forms: "used": "Map/Door"
        // reads the same as "used": ["Map/Door"]. An empty list adds no condition.
        const nlohmann::json items = value.is_array() ? value : nlohmann::json::array({value});
        for (const auto& path : items) {
            if (!path.is_string() || path.get<std::string>().empty()) {
                why = "\"" + key + "\" needs an object path or a list of them";
                return false;
            }
            list->push_back(path.get<std::string>());
        }
    }
    return true;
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
    case StepKind::Section: return out + (note.empty() ? "" : " \"" + note + "\"");
    default: return out + " \"" + target + "\"";
    }
}

// Fields not passed in keep the RouteStep defaults, and the loader's adjustments do not happen
// here: a GoTo made this way has a within of 0.6, not 1.5, and a WaitSeconds step has seconds at 0
// until the caller sets it.
RouteStep MakeStep(StepKind kind, const std::string& target, double timeout, const std::string& note) {
    RouteStep s;
    s.kind = kind;
    s.target = target;
    s.timeout = timeout;
    s.note = note;
    return s;
}

}  // namespace app::bot
