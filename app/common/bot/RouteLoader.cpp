/*
 * Turns route text into a Route, or into error lines when something in it is wrong. LoadRouteFile
 * fetches the text and hands it to ParseRoute, which checks the document as a whole and then
 * passes the entries of the step list one by one to a StepReader. The reader finds the action by
 * the keys in StepKinds, reads its value and then the options, and adds its complaints to the same
 * error list that ParseRoute tests at the end. ChapterRoutePath and KeyFromName stand apart as
 * lookups for file and key names.
 */
#include "app/common/bot/RouteLoader.h"

#include <cmath>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "app/common/bot/GameView.h"
#include "engine/data/ContentSource.h"

namespace app::bot {
namespace {

using nlohmann::json;

// Keys a step may carry besides its one action.
const std::set<std::string> kOptionKeys = {"timeout", "within", "note", "//"};

// Nesting beyond this is refused before anything copies the document.
constexpr int kMaxDepth = 16;

// The root counts as depth 0, so a value at depth 16 passes and one at 17 does not. Stopping there
// bounds this recursion and also that of ReadSectionGoal, where each nested "any" uses two levels,
// one for the list and one for the goal in it.
bool TooDeep(const json& j, int depth) {
    if (depth > kMaxDepth) return true;
    if (j.is_structured())
        for (const auto& child : j)
            if (TooDeep(child, depth + 1)) return true;
    return false;
}

bool FiniteNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Points and distances are floats: 1e39 is a finite double but an infinite float.
bool FloatNumber(const json& j) {
    return FiniteNumber(j) && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

bool ReadPoint(const json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!FloatNumber(j[static_cast<size_t>(i)])) return false;
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

bool NonEmptyString(const json& j) { return j.is_string() && !j.get<std::string>().empty(); }

// Reads the steps of one source. It keeps references to the source name and the error list, so
// both must outlive it. The index and key belong to the step being read and are reset by Read,
// which lets one reader serve a whole list.
class StepReader {
public:
    StepReader(const std::string& source, std::vector<std::string>& errors) : source_(source), errors_(errors) {}

    // Gives up at the first fault, so a bad step adds one error line. The keys are all checked
    // before the action's value is looked at.
    std::optional<RouteStep> Read(const json& j, int index) {
        index_ = index;
        key_.clear();
        if (!j.is_object()) {
            Error("a step must be an object such as {\"go\": [x, y, z]}");
            return std::nullopt;
        }
        const StepKindInfo* info = nullptr;
        for (const auto& [key, value] : j.items()) {
            const StepKindInfo* found = nullptr;
            for (const StepKindInfo& k : StepKinds())
                if (key == k.key) found = &k;
            if (found) {
                // Objects iterate in key order, not file order: {"tap": "use", "go": [0, 0, 0]} is
                // reported as "go" and "tap".
                if (info) {
                    Error("two actions in one step (\"" + std::string(info->key) + "\" and \"" + key + "\")");
                    return std::nullopt;
                }
                info = found;
            } else if (!kOptionKeys.count(key)) {
                Error("unknown key \"" + key + "\"" + Suggestion(key));
                return std::nullopt;
            }
        }
        if (!info) {
            std::string keys;
            for (const StepKindInfo& k : StepKinds()) keys += (keys.empty() ? "" : ", ") + std::string(k.key);
            Error("no action (one of " + keys + ")");
            return std::nullopt;
        }
        key_ = info->key;
        RouteStep step;
        step.kind = info->kind;
        step.index = index;
        step.timeout = info->defaultTimeout;
        const json& v = j.at(info->key);
        if (!ReadAction(step, v)) return std::nullopt;
        // These two lines must come before ReadOptions, so that a timeout or within given in the
        // file wins. A waitSeconds of 5 gets a timeout of 15 here in place of the table's 0.
        if (step.kind == StepKind::WaitSeconds) step.timeout = step.seconds + 10;
        if (step.kind == StepKind::GoTo) step.within = 1.5f;  // objects stand in walls and on tables
        if (!ReadOptions(step, j)) return std::nullopt;
        return step;
    }

private:
    // Checks the action's value and stores it in the fields its kind uses. Failures go through
    // Error, whose false is returned straight on.
    bool ReadAction(RouteStep& step, const json& v) {
        switch (step.kind) {
        case StepKind::Go:
            if (!ReadPoint(v, step.point)) return Error("needs a point [x, y, z] of three finite numbers");
            return true;
        case StepKind::Face:
            // An array commits to the point form, so a malformed one is an error and does not fall
            // through to the path check. Other values are read as an object path, like the kinds
            // below.
            if (v.is_array()) {
                if (!ReadPoint(v, step.point)) return Error("needs an object path or a point [x, y, z]");
                step.hasPoint = true;
                return true;
            }
            [[fallthrough]];
        case StepKind::GoTo:
        case StepKind::Tap:
        case StepKind::WaitActive:
        case StepKind::WaitInactive:
            if (!NonEmptyString(v)) return Error("needs an object path such as \"Canvas/Home/Play\"");
            step.target = v.get<std::string>();
            return true;
        case StepKind::Key:
            if (!v.is_string()) return Error("needs a key name such as \"H\" or \"Space\"");
            step.target = v.get<std::string>();
            // The step keeps the name as text; the lookup here makes a misspelt key fail while
            // loading instead of in the middle of a run.
            if (!KeyFromName(step.target)) return Error("unknown key name \"" + step.target + "\"");
            return true;
        case StepKind::WaitScreen: {
            if (!v.is_string()) return Error("needs a screen name");
            step.target = v.get<std::string>();
            for (const std::string& name : GameView::ScreenNames())
                if (name == step.target) return true;
            std::string known;
            for (const std::string& name : GameView::ScreenNames()) known += (known.empty() ? "" : ", ") + name;
            return Error("unknown screen \"" + step.target + "\" (known: " + known + ")");
        }
        case StepKind::WaitSeconds:
            if (!FiniteNumber(v) || v.get<double>() < 0) return Error("needs a number of seconds, 0 or more");
            step.seconds = v.get<double>();
            return true;
        case StepKind::WaitControls:
            if (!v.is_boolean() || !v.get<bool>()) return Error("must be true");
            return true;
        case StepKind::ExpectSpeech:
            if (!NonEmptyString(v)) return Error("needs the text the speech line must contain");
            step.target = v.get<std::string>();
            return true;
        case StepKind::WatchAd:
            if (!v.is_boolean()) return Error("needs true (watch to the end) or false (close it)");
            step.watch = v.get<bool>();
            return true;
        case StepKind::Section: {
            std::string why;
            return ReadSectionGoal(v, step.goal, why) || Error(why);
        }
        }
        return Error("unsupported action");
    }

    // Runs after the defaults are set and overwrites them. The contains tests are required,
    // because operator[] on a const json must not be given a missing key.
    bool ReadOptions(RouteStep& step, const json& j) {
        if (j.contains("timeout")) {
            const json& t = j["timeout"];
            if (!FiniteNumber(t) || t.get<double>() <= 0)
                return Error("\"timeout\" must be a positive number of seconds");
            step.timeout = t.get<double>();
        }
        if (j.contains("within")) {
            if (step.kind != StepKind::Go && step.kind != StepKind::GoTo)
                return Error("\"within\" only applies to go and goTo");
            const json& w = j["within"];
            if (!FloatNumber(w) || w.get<double>() <= 0) return Error("\"within\" must be a positive distance");
            step.within = w.get<float>();
        }
        if (j.contains("note")) {
            if (!j["note"].is_string()) return Error("\"note\" must be text");
            step.note = j["note"].get<std::string>();
        }
        return true;
    }

    // Catches keys that are wrong in letter case alone: "goto" yields a hint at goTo, while "walk"
    // yields an empty string and the message goes without one.
    std::string Suggestion(const std::string& key) const {
        auto lower = [](std::string s) {
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        for (const StepKindInfo& k : StepKinds())
            if (lower(k.key) == lower(key)) return " (did you mean \"" + std::string(k.key) + "\"?)";
        return "";
    }

    // Returns false so that callers can report and fail in one statement. For source r.json, step
    // 3 and key go the line starts "r.json: step 3 (go): "; before the action is known the
    // parentheses are left out.
    bool Error(const std::string& what) {
        std::string line = source_ + ": step " + std::to_string(index_);
        if (!key_.empty()) line += " (" + key_ + ")";
        errors_.push_back(line + ": " + what);
        return false;
    }

    const std::string& source_;
    std::vector<std::string>& errors_;
    int index_ = 0;
    std::string key_;
};

}  // namespace

std::string RouteLoadResult::ErrorText() const {
    std::string out;
    for (const std::string& e : errors) out += (out.empty() ? "" : "\n") + e;
    return out;
}

// Faults that leave nothing to read return at once. An unknown top-level key or a bad chapter is
// noted and reading goes on, so one call can report several problems.
RouteLoadResult ParseRoute(std::string_view text, const std::string& source) {
    RouteLoadResult result;
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        // Parse again with exceptions for the position of the fault.
        try {
            json again = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            result.errors.push_back(source + ": not valid JSON: " + e.what());
            return result;
        }
        result.errors.push_back(source + ": not valid JSON");
        return result;
    }
    if (TooDeep(doc, 0)) {
        result.errors.push_back(source + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return result;
    }
    if (!doc.is_object()) {
        result.errors.push_back(source + ": a route file must be an object with a \"steps\" list");
        return result;
    }
    Route route;
    route.source = source;
    for (const auto& [key, value] : doc.items())
        if (key != "steps" && key != "chapter" && key != "//")
            result.errors.push_back(source + ": unknown top-level key \"" + key + "\"");
    if (doc.contains("chapter")) {
        const json& c = doc["chapter"];
        // A value written as 2.0 is a floating-point number to the parser and is refused. Without
        // the key the chapter stays 0.
        if (!c.is_number_integer() || c.get<int64_t>() < 1 || c.get<int64_t>() > 3)
            result.errors.push_back(source + ": \"chapter\" must be 1, 2 or 3");
        else
            route.chapter = c.get<int>();
    }
    // The contains test comes first because operator[] on this non-const document would insert a
    // null under a missing key. An empty list passes and gives a route without steps.
    if (!doc.contains("steps") || !doc["steps"].is_array()) {
        result.errors.push_back(source + ": \"steps\" must be a list of steps");
        return result;
    }
    StepReader reader(source, result.errors);
    int index = 0;
    for (const json& s : doc["steps"]) {
        if (auto step = reader.Read(s, index)) route.steps.push_back(std::move(*step));
        // Failed steps count too, so the index in messages is the position in the file's list.
        ++index;
    }
    // One error anywhere withholds the route, since a dropped step would leave a gap in it.
    if (result.errors.empty()) result.route = std::move(route);
    return result;
}

// An unreadable file gives one error line, and missing tells an absent file from one refused for
// another reason. After a successful read the result is ParseRoute's own, where missing keeps its
// default of false.
RouteLoadResult LoadRouteFile(const std::filesystem::path& path) {
    RouteLoadResult result;
    std::string why;
    // Routes are content: the same limit as scenes, and only a regular file (a link to a
    // device or a FIFO would read for ever or hang).
    std::optional<std::string> text = engine::ReadRegularFile(path, engine::kMaxContentFileBytes, why, &result.missing);
    if (!text) {
        result.errors.push_back(path.string() + ": " + (result.missing ? "no such route file" : why));
        return result;
    }
    return ParseRoute(*text, path.string());
}

// With neither file present the capitalised path is returned, so the result may name a file that
// does not exist. The error_code overloads report file system errors without throwing, and a
// failed check counts as absent.
std::filesystem::path ChapterRoutePath(const std::filesystem::path& routesDir, int chapter) {
    const std::filesystem::path upper = routesDir / ("Chapter" + std::to_string(chapter) + ".json");
    const std::filesystem::path lower = routesDir / ("chapter" + std::to_string(chapter) + ".json");
    std::error_code ec;
    return !std::filesystem::exists(upper, ec) && std::filesystem::exists(lower, ec) ? lower : upper;
}

// Letters and digits are computed as offsets, which relies on KeyCode numbering A to Z and Alpha0
// to Alpha9 consecutively: "C" is A + 2 and "Alpha7" is Alpha0 + 7. Case matters, so "h" and
// "space" give nothing.
std::optional<engine::KeyCode> KeyFromName(std::string_view name) {
    using engine::KeyCode;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
    if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
    static const std::pair<std::string_view, KeyCode> kNamed[] = {
        {"Space", KeyCode::Space},         {"Return", KeyCode::Return},         {"Escape", KeyCode::Escape},
        {"Tab", KeyCode::Tab},             {"Backspace", KeyCode::Backspace},   {"LeftShift", KeyCode::LeftShift},
        {"LeftArrow", KeyCode::LeftArrow}, {"RightArrow", KeyCode::RightArrow}, {"UpArrow", KeyCode::UpArrow},
        {"DownArrow", KeyCode::DownArrow},
    };
    for (const auto& [n, k] : kNamed)
        if (n == name) return k;
    return std::nullopt;
}

}  // namespace app::bot
