/*
 * Plays one random action at a time, from a hook that runs in the world's input phase. Each frame
 * first refreshes the ad watcher and the fingers, then lets an advertisement take over, then waits
 * out a pause of the app, and last rolls a new action if the old one has run its time. Drags and
 * stick holds are fed again every frame, while a tap ends its action at once. Every choice draws
 * from one seeded generator, so an added or reordered draw changes all that follows for a given
 * seed.
 */
#include "app/common/bot/RandomPlayer.h"

#include <cmath>
#include <vector>

#include "app/common/bot/UiLocator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "game/player/FixedTouchField.h"

namespace app::bot {
namespace {

// An inactive or dying object cuts off its whole subtree, so a button under a hidden panel is left
// out even when its own flag is set. Parents come before children, which keeps the list order, and
// so the seeded pick, repeatable.
void CollectButtons(engine::GameObject* go, std::vector<engine::GameObject*>& out) {
    if (!go->activeSelf() || go->isDestroyPending()) return;
    if (auto* b = go->GetComponent<engine::Button>(); b && b->IsInteractable()) out.push_back(go);
    for (engine::GameObject* child : go->children()) CollectButtons(child, out);
}

}  // namespace

RandomPlayer::RandomPlayer(engine::World& world, RandomPlayerOptions options)
    : world_(world), options_(options), view_(world), fingers_(world), ads_(world), random_(options.seed) {
    hook_ = world_.AddPhaseHook(engine::FramePhase::Input, [this](float) { Frame(); }, kHookOrder);
}

// The pause is lifted only when no advertisement covers the screen; under one it stays as it is.
// The hook captured this object, so it must be gone before the members are.
RandomPlayer::~RandomPlayer() {
    fingers_.ReleaseAll();
    if (pausedApp_ && !view_.adOverlay()) world_.SetApplicationPaused(false);
    world_.RemovePhaseHook(hook_);
}

double RandomPlayer::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

// The draw lies in [0, 1), so a share of 0 never hits and a share of 1 always does.
bool RandomPlayer::Chance(double p) { return Uniform(0, 1) < p; }

void RandomPlayer::Frame() {
    ++stats_.frames;
    ads_.Refresh();
    fingers_.BeginFrame();
    // Real time: the game clock stands still under an advertisement and in the pause menu.
    const double now = world_.time.realtimeSinceStartup;
    // Returning here leaves the action and a pause of the app untouched. If the advertisement
    // outlasts actionEnds_, the first frame after it resumes the app and rolls a new action.
    if (view_.adOverlay()) {
        HandleAd(now);
        return;
    }
    adSeen_ = false;
    // Once the pause is over the code runs on, so the same frame also starts the next action. A
    // full pause counts as two inputs, one going and one coming back.
    if (pausedApp_) {
        if (now < actionEnds_) return;
        pausedApp_ = false;
        world_.SetApplicationPaused(false);
        ++stats_.inputs;
    }
    if (now >= actionEnds_) StartAction(now);

    switch (action_) {
    case Action::Stick: {
        engine::OnScreenStick* stick = view_.stick();
        if (!stick) {
            fingers_.ReleaseStick();
            break;
        }
        // The first frame presses at the stick with no offset, and later frames push it out by
        // stickOffset_. A stick action that follows another without a release keeps the finger
        // down and just changes the offset, so it is not counted as a new hold.
        if (!fingers_.stickHeld()) {
            UiPoint p = LocateTapPoint(world_, *stick->gameObject());
            if (!p.point) break;
            fingers_.HoldStick(*p.point, glm::vec2(0.0f));
            ++stats_.stickHolds;
            ++stats_.inputs;
        } else {
            fingers_.HoldStick(glm::vec2(0.0f), stickOffset_);
        }
        break;
    }
    case Action::Drag: {
        game::FixedTouchField* pad = view_.lookPad();
        auto* rect = pad ? pad->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) {
            fingers_.ReleaseLook();
            break;
        }
        // The drag bounds sit 8 inside each edge: a pad from 200 to 600 gives 208 to 592.
        const engine::UiRect r = rect->screenRect();
        if (!fingers_.lookHeld()) {
            UiPoint p = LocateTapPoint(world_, *pad->gameObject());
            if (!p.point) break;
            ++stats_.drags;
            ++stats_.inputs;
            fingers_.Drag(*p.point, dragDelta_, r.min + glm::vec2(8.0f), r.max - glm::vec2(8.0f));
        } else {
            fingers_.Drag(r.centre(), dragDelta_, r.min + glm::vec2(8.0f), r.max - glm::vec2(8.0f));
        }
        break;
    }
    // Ending the action at now makes the next frame roll a new one. A failed tap leaves the end
    // time alone, so the frames until then try again.
    case Action::Tap:
        // One tap per action; a finger still lifting waits a frame.
        if (fingers_.canTap() && TapSomething()) actionEnds_ = now;
        break;
    case Action::Idle:
    case Action::Pause: break;
    }
}

void RandomPlayer::HandleAd(double now) {
    fingers_.ReleaseStick();
    fingers_.ReleaseLook();
    // Whether to watch, and when to close, is drawn once per showing, since Frame() clears adSeen_
    // on a frame without an overlay. At time 10 a draw of 1.2 means closing from 11.2 on.
    if (!adSeen_) {
        adSeen_ = true;
        adWatch_ = Chance(options_.watchAdShare);
        adCloseAt_ = now + Uniform(0.1, 3.0);
        if (adWatch_) ++stats_.adsWatched;
    }
    // A close button that is absent or cannot be hit yet is tried again each frame, because
    // adWatch_ turns true only after a tap.
    if (adWatch_ || now < adCloseAt_ || !fingers_.canTap()) return;
    engine::GameObject* close = view_.adCloseButton();
    if (!close) return;
    UiPoint p = LocateTapPoint(world_, *close);
    if (!p.point) return;
    fingers_.Tap(*p.point);
    ++stats_.adsClosed;
    ++stats_.inputs;
    adWatch_ = true;  // one tap; a miss leaves the advertisement to run out
}

void RandomPlayer::StartAction(double now) {
    const double roll = Uniform(0, 1);
    // The distribution needs its bounds in order, so longestAction must be at least 0.1.
    const double length = Uniform(0.1, options_.longestAction);
    actionEnds_ = now + length;
    if (roll < options_.pauseShare) {
        fingers_.ReleaseAll();
        action_ = Action::Pause;
        pausedApp_ = true;
        world_.SetApplicationPaused(true);
        ++stats_.appPauses;
        ++stats_.inputs;
        return;
    }
    // Stretches what is left of the roll back over 0 to 1, so the shares below hold whatever
    // pauseShare is. With 0.03, a roll of 0.515 becomes 0.485 / 0.97 = 0.5, a drag. A pauseShare
    // of 1 never gets here, so the divisor is not zero.
    const double r = (roll - options_.pauseShare) / (1.0 - options_.pauseShare);
    if (r < 0.35) {
        action_ = Action::Stick;
        // Angle and length are drawn apart, so every direction is equally likely and the push is
        // between 10 and 90 long.
        const double angle = Uniform(0, 2 * M_PI);
        const float reach = static_cast<float>(Uniform(10, 90));
        stickOffset_ = reach * glm::vec2(std::cos(angle), std::sin(angle));
        fingers_.ReleaseLook();
    } else if (r < 0.6) {
        action_ = Action::Drag;
        dragDelta_ = glm::vec2(static_cast<float>(Uniform(-25, 25)), static_cast<float>(Uniform(-10, 10)));
        fingers_.ReleaseLook();  // a fresh drag lands anew
        if (Chance(0.5)) fingers_.ReleaseStick();  // else it walks and looks at once
    } else if (r < 0.9) {
        action_ = Action::Tap;
        if (Chance(0.5)) fingers_.ReleaseStick();
        fingers_.ReleaseLook();
    } else {
        action_ = Action::Idle;
        fingers_.ReleaseAll();
    }
}

// Returns false only when the chosen button has no point to tap; nothing is counted then.
bool RandomPlayer::TapSomething() {
    std::vector<engine::GameObject*> buttons;
    for (engine::GameObject* root : world_.roots()) CollectButtons(root, buttons);
    // Now and then a tap anywhere: the game must not mind taps that meet nothing.
    if (buttons.empty() || Chance(0.1)) {
        const glm::vec2 screen = engine::ScreenSizeOf(world_);
        fingers_.Tap({static_cast<float>(Uniform(0, screen.x - 1)), static_cast<float>(Uniform(0, screen.y - 1))});
    } else {
        // The upper bound is inclusive, hence size minus one; the branch above has already dealt
        // with an empty list, where that would wrap around.
        engine::GameObject* target =
            buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(random_)];
        UiPoint p = LocateTapPoint(world_, *target);
        if (!p.point) return false;  // covered or off screen: another roll next frame
        fingers_.Tap(*p.point);
    }
    ++stats_.taps;
    ++stats_.inputs;
    return true;
}

}  // namespace app::bot
