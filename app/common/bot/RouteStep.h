#pragma once
// One step of a play-through route: what the bot does or waits for, and how long it may take.
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace app::bot {

/// What a step asks of the bot. The names are the keys route files use.
enum class StepKind {
    Go,            // walk to a point along the navigation mesh
    GoTo,          // walk to an object's position
    Face,          // turn until an object lies under the centre of the view
    Tap,           // tap a button where it is on screen ("use", "needles", "jump" or an object path)
    Key,           // press and release a key of the keyboard controls
    WaitScreen,    // wait until a screen or popup is shown
    WaitSeconds,   // let time pass with the controls at rest
    WaitActive,    // wait until an object is active in the hierarchy
    WaitInactive,  // wait until an object is gone or inactive
    WaitControls,  // wait until a scripted scene gives the controls back
    ExpectSpeech,  // wait until the HUD's speech line contains a text
    WatchAd,       // wait for a full-screen advertisement; watch it to its end or close it
    Section,       // starts a part of the route that is skipped when its goal already holds
};

/// A kind with its route-file key and how long a step of it may take unless it says otherwise.
struct StepKindInfo {
    StepKind kind;
    const char* key;
    double defaultTimeout;
};

/// Every kind, in the order of StepKind (error texts list the keys in this order).
std::span<const StepKindInfo> StepKinds();

/// The route-file key of a kind ("go", "waitScreen", ...).
const char* StepKindName(StepKind kind);

/// What a section of a route achieves, as the world shows it; it holds when every listed
/// condition does (an empty goal never holds, so the section always plays).
struct SectionGoal {
    /// Objects no longer tappable: gone, inactive, their collider off or their use tag cleared.
    std::vector<std::string> used;
    /// Objects absent or inactive in the hierarchy.
    std::vector<std::string> gone;
    /// Objects active in the hierarchy.
    std::vector<std::string> shown;
    /// Speech lines the bot has seen since it was made (a volume that speaks once has fired).
    std::vector<std::string> heard;
    /// Objects whose 3D text contains this text (a code lock's display).
    std::vector<std::pair<std::string, std::string>> says;
    /// Objects standing at least this high (world y): a raised gate, a lift that arrived.
    std::vector<std::pair<std::string, float>> above;
    /// The player's feet beyond this x (the chapters run along the x axis): a stretch walked past.
    std::optional<float> playerXAbove, playerXBelow;
    /// Goals of which one is enough (a passage open, or everything behind it already done).
    std::vector<SectionGoal> any;

    bool empty() const { return used.empty() && gone.empty() && shown.empty() && heard.empty() && says.empty() && above.empty() && any.empty() && !playerXAbove && !playerXBelow; }
};

/// Reads a section's goal from its route-file value; false with why when it is malformed.
bool ReadSectionGoal(const nlohmann::json& j, SectionGoal& goal, std::string& why);

/// One step, as read from a route file.
struct RouteStep {
    /// Which action.
    StepKind kind = StepKind::WaitSeconds;
    /// Position in the route, from 0 (as error messages and the log show it).
    int index = 0;
    /// Go, and Face at a point.
    glm::vec3 point{0.0f};
    /// Whether Face aims at `point` instead of an object.
    bool hasPoint = false;
    /// GoTo, Face, Tap, WaitActive, WaitInactive: an object path; WaitScreen: a screen name;
    /// ExpectSpeech: the text; Key: the key name.
    std::string target;
    /// WaitSeconds: how long.
    double seconds = 0;
    /// WatchAd: watch to the end (true) or close it at once (false).
    bool watch = true;
    /// Go, GoTo: how close (horizontally, in metres) counts as arrived (GoTo: 1.5 unless told).
    float within = 0.6f;
    /// Seconds of simulated time the step may take before it fails.
    double timeout = 30;
    /// Section: what the section achieves.
    SectionGoal goal;
    /// Free text from the route file, shown in the log.
    std::string note;

    /// A short description for logs and errors: `go [1, 0, 4]`, `tap "use"`.
    std::string Describe() const;
};

/// A step the runners add around a route (waiting for a screen, a tap on a button).
RouteStep MakeStep(StepKind kind, const std::string& target, double timeout, const std::string& note = {});

}  // namespace app::bot
