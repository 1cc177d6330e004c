/*
 * Plays a route step by step from a hook in the world's input phase. Each call of Frame refreshes
 * what is known about advertisements and speech, deals with overlays that cover the game, then
 * lets TickStep pass the current step to its handler, which answers Running, Done or Failed. Frame
 * turns that answer, or a passed deadline, into the next BeginStep or into EndRoute. State of the
 * current step lives in run_ and is rebuilt by BeginStep; the re-face count and the remembered
 * speech live outside it because they must outlast a step. Handlers describe what they wait for in
 * run_.waiting, from which the timeout message is built.
 */
#include "app/common/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/common/bot/RouteLoader.h"
#include "app/common/bot/Steering.h"
#include "app/common/bot/UiLocator.h"
#include "engine/base/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Prefs.h"
#include "game/items/Items.h"
#include "game/items/SelectionManager.h"
#include "game/player/FixedTouchField.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamControl.h"

namespace app::bot {
namespace {

std::string Vec(const glm::vec3& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

// Where to aim at an object: the centre of its collider (or of the first one below it).
glm::vec3 AimPoint(engine::GameObject& go) {
    // The object's own collider wins over one further down. The collider's centre is in its local
    // space, hence TransformPoint; with no collider at all the object's position is used.
    engine::Collider* c = go.GetComponent<engine::Collider>();
    if (!c) c = go.GetComponentInChildren<engine::Collider>();
    if (c) return c->transform()->TransformPoint(c->center);
    return go.transform.position();
}

std::string PathOf(const engine::GameObject* go) { return go ? "\"" + go->path() + "\"" : "nothing"; }

}  // namespace

Bot::Bot(engine::World& world, BotOptions options)
    : world_(world), options_(std::move(options)), view_(world), fingers_(world), ads_(world) {
    // The callback captures this, so the bot must stay at one address and the destructor has to
    // remove the hook. The frame time it is given is ignored; Frame measures time from
    // realtimeSinceStartup.
    hook_ = world_.AddPhaseHook(engine::FramePhase::Input, [this](float) { Frame(); }, kHookOrder);
}

Bot::~Bot() {
    fingers_.ReleaseAll();
    DropTapListener();
    world_.RemovePhaseHook(hook_);
}

void Bot::Log(const std::string& line) const {
    engine::Debug::Log("bot: " + line);
    if (options_.onLog) options_.onLog(line);
}

// Fingers are lifted first, so a route that was cut short leaves no touch down. heard_ is not
// cleared here. The ad counts are refreshed before BeginStep, which takes them as the first step's
// starting values. An empty route passes at once, which keeps the rule that current_ is a valid
// index while a route is running.
void Bot::Start(Route route) {
    fingers_.ReleaseAll();
    route_ = std::move(route);
    current_ = 0;
    result_ = BotResult{};
    result_.state = BotResult::State::Running;
    result_.stepCount = static_cast<int>(route_.steps.size());
    startedAt_ = world_.time.realtimeSinceStartup;
    lastRealtime_ = startedAt_;
    unaskedAdSince_ = -1;
    unaskedOfferSince_ = -1;
    refaces_ = 0;
    ads_.Refresh();
    Log("route " + route_.source + ": " + std::to_string(route_.steps.size()) + " steps");
    if (route_.steps.empty()) EndRoute(true, "");
    else BeginStep();
}

// The limit is tested between frames, so the last frame may run past it. GiveUp does nothing when
// the route has already passed or failed, so it can be called unconditionally.
const BotResult& Bot::Run(double frameTime, double maxSeconds) {
    const double end = world_.time.realtimeSinceStartup + maxSeconds;
    while (running() && world_.time.realtimeSinceStartup < end) world_.Step(frameTime);
    GiveUp(maxSeconds);
    return result_;
}

void Bot::GiveUp(double limitSeconds) {
    if (!running()) return;
    const RouteStep& step = route_.steps[current_];
    // The limit is cut to whole seconds in the message: 90.5 reads as 90.
    EndRoute(false, "step " + std::to_string(step.index) + " (" + step.Describe() + ") still running after the " +
                        std::to_string(static_cast<int>(limitSeconds)) + " s limit of the whole route; player " +
                        Where() + "; " + run_.waiting);
}

// Can be called repeatedly: after the first call tapped is null and nothing more is removed. A
// null tapped also skips the removal, so no button is touched through it.
void Bot::DropTapListener() {
    if (engine::Button* b = run_.tapped.get()) b->clicked.RemoveListener(run_.tapListener);
    run_.tapped = nullptr;
    run_.tapListener = -1;
}

void Bot::BeginStep() {
    const RouteStep& step = route_.steps[current_];
    // Has to come before run_ is replaced below, because the listener's number and its button are
    // stored in run_ and would be lost with the listener still attached.
    DropTapListener();
    // A video that the tap before asked for may have come and gone within that tap (a video
    // of no length): the watch then counts from the tap's start, not from its own.
    const bool afterAsk = step.kind == StepKind::WatchAd && current_ > 0 &&
                          (route_.steps[current_ - 1].kind == StepKind::Tap ||
                           route_.steps[current_ - 1].kind == StepKind::Key);
    // Copied out before run_ is reset. For example, a tap starts with 2 closed advertisements and
    // a video opens and closes during it, making 3. The watch step then starts from 2, and WatchAd
    // sees 3 > 2 and knows that the video came and went; starting from 3 it would wait for another
    // one.
    const int closedAtAsk = run_.adClosedAtStart, rewardedAtAsk = run_.adRewardedAtStart,
              openedAtAsk = run_.rewardedOpenedAtStart;
    run_ = StepRun{};
    run_.startedAt = world_.time.realtimeSinceStartup;
    run_.deadline = run_.startedAt + step.timeout;
    // The counts as of the last refresh, which the step's first frame compares against.
    run_.adClosedAtStart = afterAsk ? closedAtAsk : ads_.closed();
    run_.adRewardedAtStart = afterAsk ? rewardedAtAsk : ads_.rewarded();
    run_.rewardedOpenedAtStart = afterAsk ? openedAtAsk : ads_.rewardedOpened();
    run_.progressAt = run_.startedAt;
    run_.movedAt = run_.startedAt;
    // With no player yet, progressFrom stays at the origin, and Walk sets it once the player is
    // more than 0.25 away from there.
    if (auto feet = view_.playerFeet()) run_.progressFrom = *feet;
    Log("step " + std::to_string(step.index) + "/" + std::to_string(route_.steps.size()) + ": " + step.Describe() +
        (step.note.empty() ? "" : "  // " + step.note));
}

// Ends the route either way. current_ stays where it is, so a failure can be tied to its step; on
// a pass it may already be one past the last step, hence the range check. Log comes last, so an
// onLog callback finds the result complete.
void Bot::EndRoute(bool passed, const std::string& message) {
    fingers_.ReleaseAll();
    DropTapListener();
    result_.state = passed ? BotResult::State::Passed : BotResult::State::Failed;
    result_.seconds = world_.time.realtimeSinceStartup - startedAt_;
    result_.message = message;
    if (!passed && current_ < route_.steps.size()) result_.failedStep = route_.steps[current_].index;
    char buf[64];
    std::snprintf(buf, sizeof buf, " (%.1f s)", result_.seconds);
    Log(passed ? "route passed" + std::string(buf) : "FAILED: " + message);
}

std::string Bot::Where() const {
    auto feet = view_.playerFeet();
    std::string out = feet ? "at " + Vec(*feet) : "absent";
    return out + ", screens: " + view_.ShownScreens();
}

void Bot::Frame() {
    fingers_.BeginFrame();
    const double now = world_.time.realtimeSinceStartup;
    // Real time since the previous frame. It is kept up to date even when no route runs, and is
    // used below to move the deadline while an overlay holds up the step.
    const double frameSeconds = now - lastRealtime_;
    lastRealtime_ = now;
    ads_.Refresh();
    const std::string speech = view_.SpeechText();
    // A line that stays up for many frames is stored once; the same line said again after another
    // one is stored again. This comes before the running check, so speech between routes is
    // remembered too.
    if (!speech.empty() && (heard_.empty() || heard_.back() != speech)) heard_.push_back(speech);
    if (!running()) return;
    result_.seconds = now - startedAt_;

    const RouteStep& step = route_.steps[current_];
    // A tap or key that opens a video the route means to watch: the video is asked for, so the
    // step is over and the watchAd step takes it.
    const bool nextWatches =
        current_ + 1 < route_.steps.size() && route_.steps[current_ + 1].kind == StepKind::WatchAd;
    // Setting Done here bypasses both the offer check and TickStep, so the tap is not repeated and
    // the wanted video is not closed as an unasked one.
    Tick t = Tick::Running;
    if (nextWatches && (step.kind == StepKind::Tap || step.kind == StepKind::Key) && view_.adOverlay())
        t = Tick::Done;
    else if (step.kind != StepKind::WatchAd && HandleUnaskedAd()) {
        run_.deadline += frameSeconds;  // the advertisement's time is not the step's
        return;
    }

    if (t == Tick::Running && HandleUnaskedOffer()) {
        // With frames of 0.02 s, an offer that covers the game for 50 frames moves the deadline by
        // 1 s. Only the deadline moves: startedAt stays, so the seconds logged for the step
        // include the covered time. The early return also keeps the step from timing out while the
        // overlay is being dealt with.
        run_.deadline += frameSeconds;
        return;
    }
    if (t == Tick::Running) t = TickStep(step);
    // Tested after the step has had its turn, so a step that gets done in the very frame its
    // deadline passes still counts as done.
    if (t == Tick::Running && now > run_.deadline) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.1f", step.timeout);
        run_.failure = "timed out after " + std::string(buf) + " s: " + run_.waiting;
        t = Tick::Failed;
    }
    if (t == Tick::Failed) {
        EndRoute(false, "step " + std::to_string(step.index) + " (" + step.Describe() + ") failed; player " + Where() +
                            "; " + run_.failure);
        return;
    }
    // Goes back to the face step, which TapButton has checked to be the one before. BeginStep
    // gives that step, and later the tap, a fresh timeout, so the count must live outside run_ to
    // keep the loop finite. After the third time the tap simply waits until its deadline.
    if (t == Tick::Running && run_.refaceWanted && refaces_ < kMostRefaces) {
        ++refaces_;
        Log("step " + std::to_string(step.index) + ": the use button went away; facing again");
        --current_;
        BeginStep();
        return;
    }
    // A tap that succeeded clears the count, so the next tap gets its full number of tries.
    if (t == Tick::Done && step.kind == StepKind::Tap) refaces_ = 0;
    // TickStep reports a section as done at once; whether its steps are played is decided here. If
    // the goal does not hold, the section counts as an ordinary finished step and the route goes
    // on into it.
    if (t == Tick::Done && step.kind == StepKind::Section && GoalHolds(step.goal)) {
        SkipSection();
        return;
    }
    if (t == Tick::Done) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.2f", now - run_.startedAt);
        Log("step " + std::to_string(step.index) + " done in " + buf + " s");
        ++result_.stepsDone;
        if (++current_ >= route_.steps.size()) EndRoute(true, "");
        else BeginStep();
    }
}

double Bot::stepSeconds() const {
    return running() ? world_.time.realtimeSinceStartup - run_.startedAt : 0.0;
}

// The conditions are joined by "and" and checked in a fixed order, stopping at the first that
// fails. why is written only on failure, so a caller should not read it after a true result.
bool Bot::GoalHolds(const SectionGoal& goal, std::string* why) const {
    // An empty goal counts as not holding, otherwise a section without one would be skipped
    // unplayed. The same goes for an empty alternative within goal.any.
    if (goal.empty()) {
        if (why) *why = "the section has no goal";
        return false;
    }
    auto fail = [why](const std::string& path, const char* state) {
        if (why) *why = "\"" + path + "\" is " + state;
        return false;
    };
    const game::SelectionManager* selection = view_.selection();
    for (const std::string& path : goal.used) {
        engine::GameObject* go = world_.Find(path);
        // An object counts as used if it is missing or inactive, if its item's box collider or its
        // own collider is disabled, or if its tag is no longer one of the two the selection looks
        // for. With no selection manager the tags are not compared, so an active object with
        // enabled colliders counts as still tappable.
        if (!go || !go->activeInHierarchy()) continue;
        auto* item = go->GetComponent<game::Items>();
        const engine::BoxCollider* box = item ? item->boxCollider.get() : nullptr;
        const engine::Collider* own = go->GetComponent<engine::Collider>();
        if ((box && !box->enabled()) || (own && !own->enabled())) continue;
        if (selection && go->tag != selection->itemsTag && go->tag != selection->needlesTag) continue;
        return fail(path, "still tappable");
    }
    for (const std::string& path : goal.gone) {
        engine::GameObject* go = world_.Find(path);
        if (go && go->activeInHierarchy()) return fail(path, "still shown");
    }
    for (const std::string& path : goal.shown) {
        engine::GameObject* go = world_.Find(path);
        if (!go || !go->activeInHierarchy()) return fail(path, "not shown");
    }
    for (const std::string& text : goal.heard) {
        bool found = false;
        // A part of a line is enough, and the line may have been said at any earlier time, not
        // just now.
        for (const std::string& line : heard_) found = found || line.find(text) != std::string::npos;
        if (!found) {
            if (why) *why = "\"" + text + "\" was never said";
            return false;
        }
    }
    for (const auto& [path, text] : goal.says) {
        engine::GameObject* go = world_.Find(path);
        const auto* mesh = go ? go->GetComponent<engine::TextMesh>() : nullptr;
        if (!mesh || mesh->text.find(text) == std::string::npos) return fail(path, "not showing that text");
    }
    for (const auto& [path, y] : goal.above) {
        engine::GameObject* go = world_.Find(path);
        // The limit itself is high enough: with a limit of 2, a height of 2 holds and 1.99 does
        // not. The player's x limits below are strict instead, so standing exactly on one fails.
        if (!go || go->transform.position().y < y) return fail(path, "not that high");
    }
    if (goal.playerXAbove || goal.playerXBelow) {
        auto feet = view_.playerFeet();
        if (!feet) return fail("player", "absent");
        if (goal.playerXAbove && feet->x <= *goal.playerXAbove) return fail("player", "not that far along");
        if (goal.playerXBelow && feet->x >= *goal.playerXBelow) return fail("player", "not that far along");
    }
    if (!goal.any.empty()) {
        bool one = false;
        // The alternatives are tried until one holds. Their own reasons are not passed on, so why
        // gets just the general message below.
        for (const SectionGoal& g : goal.any) one = one || GoalHolds(g);
        if (!one) {
            if (why) *why = "none of its alternatives holds";
            return false;
        }
    }
    return true;
}

// Jumps to the next section marker, or to the end of the route, which then passes. With sections
// at indexes 4 and 9, next becomes 9: four steps are logged as skipped, and stepsDone grows by
// five because the section itself counts too. The new section's own goal is tested in the next
// frame.
void Bot::SkipSection() {
    const RouteStep& section = route_.steps[current_];
    size_t next = current_ + 1;
    while (next < route_.steps.size() && route_.steps[next].kind != StepKind::Section) ++next;
    Log("step " + std::to_string(section.index) + ": the section's goal holds; skipping " +
        std::to_string(next - current_ - 1) + " steps");
    result_.stepsDone += static_cast<int>(next - current_);
    current_ = next;
    if (current_ >= route_.steps.size()) EndRoute(true, "");
    else BeginStep();
}

// A true result means that the offer holds up the step for this frame. The first frame just lifts
// the fingers and notes the time; the refusal is tapped once closeUnaskedAdAfter seconds have
// gone, the same delay that advertisements get.
bool Bot::HandleUnaskedOffer() {
    if (!options_.declineUnaskedOffers || !view_.ScreenShown("ItemRewards")) {
        unaskedOfferSince_ = -1;
        return false;
    }
    // An offer the route is about to take is left to it.
    for (size_t i = current_; i < route_.steps.size() && i <= current_ + 3; ++i) {
        // Looks at the current step and the three after it, so at step index 5 it checks 5 to 8.
        // The target must be the popup itself or a path below it; the slash keeps out other names
        // that merely begin the same way.
        const RouteStep& s = route_.steps[i];
        if (s.target == "ItemRewards" || s.target.rfind("ItemRewards/", 0) == 0) return false;
    }
    const double now = world_.time.realtimeSinceStartup;
    if (unaskedOfferSince_ < 0) {
        unaskedOfferSince_ = now;
        fingers_.ReleaseAll();
        Log("an item offer the route did not ask for covers the game; declining it");
        return true;
    }
    if (now - unaskedOfferSince_ >= options_.closeUnaskedAdAfter && fingers_.canTap())
        if (engine::GameObject* no = world_.Find(kDeclineOffer)) {
            UiPoint p = LocateTapPoint(world_, *no);
            if (p.point) fingers_.Tap(*p.point);
        }
    return true;
}

// Works like the offer check above. The start time goes back to -1 once the overlay is gone, so
// the next advertisement gets its full delay. If the close button is missing or cannot be reached,
// this keeps returning true and tries again in later frames; the step's deadline moves along, so
// it takes the limit given to Run, or a call of GiveUp, to end such a route.
bool Bot::HandleUnaskedAd() {
    engine::GameObject* overlay = view_.adOverlay();
    if (!overlay) {
        unaskedAdSince_ = -1;
        return false;
    }
    const double now = world_.time.realtimeSinceStartup;
    if (unaskedAdSince_ < 0) {
        unaskedAdSince_ = now;
        fingers_.ReleaseAll();
        Log(std::string("an unasked ") + (view_.adIsRewarded() ? "rewarded video" : "advertisement") +
            " covers the game; closing it");
        return true;
    }
    if (now - unaskedAdSince_ >= options_.closeUnaskedAdAfter && fingers_.canTap())
        if (engine::GameObject* close = view_.adCloseButton()) {
            UiPoint p = LocateTapPoint(world_, *close);
            if (p.point) fingers_.Tap(*p.point);
        }
    return true;
}

// The first switch hands over the steps that use the controls or need no waiting. What is left are
// the waits, which share the release of both fingers before the second switch tests their
// conditions. A kind that neither switch knows fails at once instead of running into its timeout.
Bot::Tick Bot::TickStep(const RouteStep& step) {
    switch (step.kind) {
    case StepKind::Go:
    case StepKind::GoTo: return Walk(step);
    case StepKind::Face: return Face(step);
    case StepKind::Tap: return TapButton(step);
    case StepKind::Key: return PressKey(step);
    case StepKind::WatchAd: return WatchAd(step);
    case StepKind::Section: return Tick::Done;
    default: break;
    }
    // The waits: the controls rest meanwhile.
    fingers_.ReleaseStick();
    fingers_.ReleaseLook();
    const double now = world_.time.realtimeSinceStartup;
    switch (step.kind) {
    case StepKind::WaitSeconds:
        run_.waiting = "waiting";
        // The small tolerance absorbs rounding in summed frame times: ten additions of 0.1 give
        // slightly less than 1, and without it a wait of 1 s would take an extra frame.
        return now - run_.startedAt >= step.seconds - 1e-9 ? Tick::Done : Tick::Running;
    case StepKind::WaitScreen:
        run_.waiting = "expected the screen " + step.target + "; shown: " + view_.ShownScreens();
        return view_.ScreenShown(step.target) ? Tick::Done : Tick::Running;
    case StepKind::WaitActive:
    case StepKind::WaitInactive: {
        engine::GameObject* go = world_.Find(step.target);
        // A missing object counts as inactive, so WaitInactive is also done when the object has
        // been destroyed, while WaitActive keeps waiting for it to appear.
        bool active = go && go->activeInHierarchy();
        bool want = step.kind == StepKind::WaitActive;
        run_.waiting = "expected \"" + step.target + "\" to be " + (want ? "active" : "inactive or gone") + "; it is " +
                       (go ? (active ? "active" : "inactive") : "absent");
        return active == want ? Tick::Done : Tick::Running;
    }
    case StepKind::WaitControls:
        run_.waiting = "expected the controls back (player " + std::string(view_.player() ? "present" : "absent") +
                       ", stick or view target hidden)";
        return view_.controlsFree() ? Tick::Done : Tick::Running;
    case StepKind::ExpectSpeech: {
        std::string speech = view_.SpeechText();
        run_.waiting = "expected speech containing \"" + step.target + "\"; the speech line shows " +
                       (speech.empty() ? "nothing" : "\"" + speech + "\"");
        return speech.find(step.target) != std::string::npos ? Tick::Done : Tick::Running;
    }
    default: break;
    }
    run_.failure = "the bot cannot do this step";
    return Tick::Failed;
}

std::optional<glm::vec2> Bot::ControlPoint(engine::GameObject* control, const char* what) {
    if (!control) {
        run_.waiting = std::string("no ") + what;
        return std::nullopt;
    }
    UiPoint p = LocateTapPoint(world_, *control);
    if (!p.point) run_.waiting = std::string("the ") + what + " \"" + control->path() + "\" is " + p.why;
    return p.point;
}

bool Bot::DragLook(float dPitch, float dYaw, float maxPixels) {
    game::SetCamControl* look = view_.look();
    game::FixedTouchField* pad = view_.lookPad();
    if (!look || !pad) return false;
    std::optional<glm::vec2> origin;
    // A place to put the finger down is needed only when it is not down yet. While it is held, the
    // pad's centre is passed on instead.
    if (!fingers_.lookHeld()) {
        origin = ControlPoint(pad->gameObject(), "look pad");
        if (!origin) return false;
    }
    // The same factor the look applies: frame time x stored sensitivity x its own factor.
    const float degreesPerPixel = world_.time.deltaTime * game::Prefs::SAVESENDITIVITY.get() * look->sensitivityCam;
    glm::vec2 drag = LookDrag(dPitch, dYaw, degreesPerPixel, maxPixels);
    const engine::UiRect r = pad->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
    const glm::vec2 margin(8.0f);
    // The drag is given bounds 8 pixels inside each edge of the pad: a pad from 0 to 200 allows 8
    // to 192.
    fingers_.Drag(origin.value_or(r.centre()), drag, r.min + margin, r.max - margin);
    return degreesPerPixel != 0.0f;
}

// A missing player, target or control does not fail the step; it is waited for until the deadline,
// since it may appear later.
Bot::Tick Bot::Walk(const RouteStep& step) {
    const double now = world_.time.realtimeSinceStartup;
    game::PlayerMovement* pm = view_.player();
    auto feet = view_.playerFeet();
    if (!pm || !feet) {
        fingers_.ReleaseAll();
        run_.waiting = "no player to walk with";
        return Tick::Running;
    }
    glm::vec3 goal = step.point;
    if (step.kind == StepKind::GoTo) {
        engine::GameObject* target = world_.Find(step.target);
        if (!target) {
            fingers_.ReleaseAll();
            run_.waiting = "no object at \"" + step.target + "\"";
            return Tick::Running;
        }
        goal = target->transform.position();
    }
    // Compared with the goal last planned for, not with last frame's, so slow movement adds up: a
    // target drifting 0.2 per frame causes a new plan on the second frame. Smaller shifts keep the
    // plan instead of rebuilding it each frame.
    if (!run_.goalSet || FlatDistance(goal, run_.goal) > 0.3f) {
        run_.goal = goal;
        run_.goalSet = true;
        run_.path.SetGoal(goal);
    }
    const float dist = FlatDistance(*feet, goal);
    // Checked before the controls, so a player who is already close enough finishes the step even
    // while a scripted scene holds them.
    if (dist <= step.within) {
        fingers_.ReleaseStick();
        fingers_.ReleaseLook();
        return Tick::Done;
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "expected to arrive within %.2f of %s; %.2f away; ", step.within,
                  Vec(goal).c_str(), dist);
    if (!view_.controlsFree()) {
        fingers_.ReleaseStick();
        fingers_.ReleaseLook();
        run_.waiting = std::string(buf) + "the controls are taken (a scripted scene)";
        // Both timers are held at the present, so time spent in a scripted scene does not count as
        // being stuck.
        run_.progressAt = run_.movedAt = now;
        return Tick::Running;
    }
    engine::OnScreenStick* stick = view_.stick();
    game::SetCamControl* look = view_.look();
    if (!stick || !look) {
        run_.waiting = std::string(buf) + "no movement stick or look";
        return Tick::Running;
    }
    // Also guards the division by speed further down.
    if (pm->speed <= 0.0f) {
        fingers_.ReleaseStick();
        run_.waiting = std::string(buf) + "the player's speed is 0";
        return Tick::Running;
    }

    // Stuck against something the plan does not know (a closed door, a monster): plan afresh.
    if (FlatDistance(*feet, run_.progressFrom) > 0.25f) {
        run_.progressFrom = *feet;
        run_.progressAt = now;
        run_.movedAt = now;
    } else if (now - run_.progressAt > 1.5) {
        // progressAt restarts with each new plan, while movedAt changes only on real movement or a
        // scripted scene. A player stuck since second 10 thus gets new plans about every 1.5 s,
        // and from second 13 on the message says that it is not moving.
        run_.path.SetGoal(goal);
        run_.progressAt = now;
    }

    glm::vec3 corner = run_.path.Next(view_.navMesh(), *feet, now);
    glm::vec3 dir = corner - *feet;
    // Ease off near the goal so a fast body does not overshoot it.
    const float amount = std::clamp(dist / (pm->speed * 0.25f), 0.2f, 1.0f);
    run_.waiting = std::string(buf) + run_.path.Describe(step.within);
    if (now - run_.movedAt > 3.0) {
        char stuck[96];
        std::snprintf(stuck, sizeof stuck, "; not moving for %.0f s (something the mesh does not know is in the way?)",
                      now - run_.movedAt);
        run_.waiting += stuck;
    }

    if (!fingers_.stickHeld()) {
        auto origin = ControlPoint(stick->gameObject(), "movement stick");
        if (!origin) {
            // ControlPoint has just replaced run_.waiting with its own reason, so the distance is
            // put in front of that.
            run_.waiting = std::string(buf) + run_.waiting;
            return Tick::Running;
        }
        // The first frame only puts the finger down, without any pull. From the next frame on
        // stickHeld is true and the offset is worked out anew from the way ahead and the current
        // yaw, so the walk stays on course while the view is still turning.
        fingers_.HoldStick(*origin, glm::vec2(0.0f));
    } else {
        fingers_.HoldStick(glm::vec2(0.0f), StickOffset(dir, look->tempCamTarget.y, amount, *stick));
    }

    // Turn the view towards the way ahead, level, a little each frame.
    const glm::vec2 want = LookAnglesTo(glm::vec3(0.0f), glm::vec3(dir.x, 0.0f, dir.z));
    const float dYaw = WrapDegrees(want.y - look->tempCamTarget.y);
    const float dPitch = -look->tempCamTarget.x;
    // Within 5 degrees on both axes the view is left alone, which avoids constant small
    // corrections. Going beyond on one axis drags both.
    if (std::fabs(dYaw) > 5.0f || std::fabs(dPitch) > 5.0f) DragLook(dPitch, dYaw, options_.walkPixelsPerFrame);
    else fingers_.ReleaseLook();
    return Tick::Running;
}

Bot::Tick Bot::Face(const RouteStep& step) {
    fingers_.ReleaseStick();
    game::SetCamControl* look = view_.look();
    engine::Camera* cam = view_.camera();
    if (!look || !cam) {
        fingers_.ReleaseLook();
        run_.waiting = "no player look or main camera";
        return Tick::Running;
    }
    if (!view_.controlsFree()) {
        fingers_.ReleaseLook();
        run_.waiting = "the controls are taken (a scripted scene)";
        return Tick::Running;
    }
    engine::GameObject* target = nullptr;
    glm::vec3 aim = step.point;
    if (!step.hasPoint) {
        target = world_.Find(step.target);
        if (!target || !target->activeInHierarchy()) {
            fingers_.ReleaseLook();
            run_.waiting = "no active object at \"" + step.target + "\"";
            return Tick::Running;
        }
        aim = AimPoint(*target);
    }
    glm::vec2 want = LookAnglesTo(cam->transform()->position(), aim);
    // Kept within the range the look itself allows. Otherwise a target above or below that range
    // would ask for a pitch that can never be reached: with a limit of 80, a wanted 85 becomes 80.
    want.x = std::clamp(want.x, look->minCamAngle, look->maxCamAngle);
    const float dPitch = want.x - look->tempCamTarget.x;
    const float dYaw = WrapDegrees(want.y - look->tempCamTarget.y);

    engine::GameObject* centre = view_.CentreTarget();
    // For an object the angles do not count: what the centre of the view meets must belong to it,
    // so something standing in between keeps the step from finishing. A bare point has nothing to
    // meet, so being within 1.5 degrees on both axes is enough.
    const bool aimed = target ? centre && centre->transform.IsChildOf(&target->transform) : std::fabs(dPitch) < 1.5f && std::fabs(dYaw) < 1.5f;
    char buf[160];
    std::snprintf(buf, sizeof buf, "look pitch %.1f yaw %.1f, wanted %.1f %.1f", look->tempCamTarget.x,
                  look->tempCamTarget.y, want.x, want.y);
    run_.waiting = (target ? "expected the centre of the view on \"" + step.target + "\"; it meets " + PathOf(centre)
                           : std::string("expected to look at ") + Vec(aim)) +
                   " (" + buf + ")";
    if (aimed) {
        // Held still for a second frame, so the selection sees it too.
        fingers_.ReleaseLook();
        return ++run_.steadyFrames >= 2 ? Tick::Done : Tick::Running;
    }
    // The aimed frames must follow one another; a single frame off the target starts the count
    // again.
    run_.steadyFrames = 0;
    if (std::fabs(dPitch) < 0.3f && std::fabs(dYaw) < 0.3f) {
        fingers_.ReleaseLook();  // on target by the angles, waiting for the camera to follow
        return Tick::Running;
    }
    // DragLook also returns false when there is no pad or no reachable point on it. Asking whether
    // the finger is down keeps this note to the case where a drag is under way but has no effect.
    if (!DragLook(dPitch, dYaw, options_.facePixelsPerFrame) && fingers_.lookHeld())
        run_.waiting += "; a drag turns nothing (look sensitivity 0 or the game clock stopped)";
    return Tick::Running;
}

// Phase 0 finds the button and taps it, phase 1 lets the frame with the lift go by, and phase 2
// reads whether the click arrived. A target without a Button component has no click to listen for
// and is done in phase 1.
Bot::Tick Bot::TapButton(const RouteStep& step) {
    if (run_.phase == 1) {
        // The lift went out this frame; a button's click follows within it.
        if (!run_.tapped) return Tick::Done;
        run_.phase = 2;
        return Tick::Running;
    }
    if (run_.phase == 2) {
        // clicked is set together with tapped when the tap is made, and phase 2 is reached only
        // through a tap that had a button, so the pointer is not null here.
        const bool clicked = *run_.clicked;
        const std::string path = run_.tapped ? run_.tapped->gameObject()->path() : step.target;
        DropTapListener();
        if (clicked) return Tick::Done;
        if (run_.tapTries >= 3) {
            run_.failure = "the button \"" + path + "\" took 3 taps (down and up on it) but never clicked";
            return Tick::Failed;
        }
        // Falls through, so the next tap can be placed in this same frame. tapTries is kept, which
        // limits the step to three taps in total.
        run_.phase = 0;  // a player taps again
    }
    // The walking and looking fingers are lifted first, and the tap waits for a later frame in
    // which neither is held.
    if (fingers_.stickHeld() || fingers_.lookHeld()) {
        fingers_.ReleaseStick();
        fingers_.ReleaseLook();
        return Tick::Running;
    }
    engine::GameObject* target = view_.TapTarget(step.target);
    if (!target) {
        run_.waiting = "no button \"" + step.target + "\"";
        return Tick::Running;
    }
    UiPoint p = LocateTapPoint(world_, *target);
    if (!p.point) {
        run_.waiting = "the button \"" + target->path() + "\" is " + p.why;
        // The use button shows only while the view meets its object: one that walked out of the
        // centre (a wandering chick) is faced again.
        const bool afterFace = current_ > 0 && route_.steps[current_ - 1].kind == StepKind::Face;
        if (step.target == "use" && afterFace && world_.time.realtimeSinceStartup - run_.startedAt >= kRefaceAfter)
            run_.refaceWanted = true;
        return Tick::Running;
    }
    if (!fingers_.canTap()) return Tick::Running;
    fingers_.Tap(*p.point);
    ++run_.tapTries;
    if (auto* button = target->GetComponent<engine::Button>()) {
        run_.tapped = button;
        run_.clicked = std::make_shared<bool>(false);
        // The listener holds a share of the flag and no pointer to the bot or to run_, so a click
        // that arrives after run_ has been replaced still writes to valid memory.
        run_.tapListener = button->clicked.AddListener([flag = run_.clicked] { *flag = true; });
    }
    run_.phase = 1;
    return Tick::Running;
}

// The key goes down in one frame and up in the next, so the game has a whole frame in which to see
// it held. A name that is not a known key fails at once, since waiting would not change it.
Bot::Tick Bot::PressKey(const RouteStep& step) {
    auto key = KeyFromName(step.target);
    if (!key) {
        run_.failure = "unknown key";
        return Tick::Failed;
    }
    if (run_.phase == 0) {
        fingers_.ReleaseStick();
        fingers_.ReleaseLook();
        world_.input.PushKey(*key, true);
        run_.phase = 1;
        return Tick::Running;
    }
    world_.input.PushKey(*key, false);
    return Tick::Done;
}

Bot::Tick Bot::WatchAd(const RouteStep& step) {
    fingers_.ReleaseStick();
    fingers_.ReleaseLook();
    engine::GameObject* overlay = view_.adOverlay();
    const bool cameAndWent = ads_.closed() > run_.adClosedAtStart;
    if (overlay) run_.adSeen = true;
    // Two ways to know that it is over: an overlay seen during this step has gone, or the count of
    // closed advertisements has risen, which also catches one too short to be seen in any frame.
    if (!overlay && (run_.adSeen || cameAndWent)) {
        const bool rewarded = ads_.rewarded() > run_.adRewardedAtStart;
        const bool wasRewardedVideo = ads_.rewardedOpened() > run_.rewardedOpenedAtStart;
        // Only a rewarded video that was to be watched must bring its reward. An ordinary
        // advertisement, or one the route closes early, is done as soon as it is gone.
        if (step.watch && wasRewardedVideo && !rewarded) {
            run_.failure = "the rewarded video closed without its reward";
            return Tick::Failed;
        }
        return Tick::Done;
    }
    if (!overlay) {
        run_.waiting = "expected a full-screen advertisement; none is shown (screens: " + view_.ShownScreens() + ")";
        // No video was ready: as a player would, tap the button that asks for it again now and then.
        const double now = world_.time.realtimeSinceStartup;
        const RouteStep* asked = current_ > 0 ? &route_.steps[current_ - 1] : nullptr;
        // retapAt is 0 until the first repeat, so the wait runs from the step's start and then
        // from the latest repeat: a step begun at second 20 taps again at about 23, 26 and so on.
        // After a key step nothing is repeated.
        if (asked && asked->kind == StepKind::Tap && now - std::max(run_.startedAt, run_.retapAt) >= kRetapAfter &&
            fingers_.canTap())
            if (engine::GameObject* button = view_.TapTarget(asked->target)) {
                UiPoint p = LocateTapPoint(world_, *button);
                if (p.point) {
                    fingers_.Tap(*p.point);
                    run_.retapAt = now;
                    Log("no video came; tapping \"" + asked->target + "\" again");
                }
            }
        return Tick::Running;
    }
    // A video to be watched is left to end by itself; the close button is tapped only when the
    // route does not want to watch.
    if (step.watch) {
        run_.waiting = "the advertisement is still playing";
        return Tick::Running;
    }
    run_.waiting = "the advertisement did not close after its close button was tapped";
    if (fingers_.canTap())
        if (engine::GameObject* close = view_.adCloseButton()) {
            UiPoint p = LocateTapPoint(world_, *close);
            if (p.point) fingers_.Tap(*p.point);
            else run_.waiting = "the advertisement's close button is " + p.why;
        }
    return Tick::Running;
}

}  // namespace app::bot
