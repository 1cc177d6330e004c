/*
 * Checks the animator by stepping a small world and reading back state names, normalized times,
 * child poses and received events. Helper functions build clips, states, transitions and
 * parameters; Controller gathers them and MakeAnimator puts the result on a fresh "Monster" with
 * an event sink beside it. Clip events reach the sink by registered method name, and it notes each
 * with the time at which it was called. Frames last 0.25 s unless a test changes that, and the
 * expected numbers follow from frames times frame length, divided by the clip's length where the
 * time is normalized.
 */
#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/tween/Tweens.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

namespace {

/// Records the clip events it receives with the animator's normalized time at the call.
class AnimEventSink : public Component {
    SH_COMPONENT(AnimEventSink)
public:
    // Entries read "what@time" in the order of the calls, so one comparison covers order,
    // arguments and timing.
    std::vector<std::string> calls;
    void Hit() { Note("Hit"); }
    void Mark(float v) { Note("Mark(" + Num(v) + ")"); }
    void Say(std::string s) { Note("Say(" + s + ")"); }
    // Switches the state while the animator is still delivering events. It adds no entry of its
    // own, so the list shows just what follows the switch.
    void Jump() { gameObject()->GetComponent<Animator>()->Play("Jump"); }

private:
    // %g drops trailing zeros and keeps six digits, so 0.1f prints as 0.1 and -2 as -2, matching
    // the literals in the tests.
    static std::string Num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    // Rounds to thousandths to hide float noise. The time is the event's own, not the frame's end:
    // an event at 0.1 in a 0.5 s frame is noted as @0.1. For a looping state it counts whole loops
    // too, so 1.9 is 0.9 into the second.
    void Note(const std::string& what) {
        calls.push_back(what + "@" + Num(std::round(gameObject()->GetComponent<Animator>()->normalizedTime() * 1000) / 1000));
    }
};

// The path is relative to the animator's object, and an empty path means that object itself.
AnimationTrack Track(std::string path, AnimatedProperty prop, std::vector<AnimationKeyframe> keys) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = prop;
    t.keys = std::move(keys);
    return t;
}

// The time is in seconds from the clip's start. An event carries both a float and a string; Mark
// receives the float and Say the string.
AnimationEvent Event(float time, std::string fn, float f = 0, std::string s = {}) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(fn);
    e.floatParameter = f;
    e.stringParameter = std::move(s);
    return e;
}

// Runs OnLoaded by hand, since no content library loads these clips, and expects the empty string
// that means no error. A clip that should be refused therefore cannot be built with this helper.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, std::vector<AnimationTrack> tracks = {},
                                    std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->tracks = std::move(tracks);
    c->events = std::move(events);
    EXPECT_EQ(c->OnLoaded(), "");
    return c;
}

// Without a clip the state poses nothing and sends no events, which is enough for tests about
// transitions alone.
AnimatorState State(std::string name, std::shared_ptr<AnimationClip> clip = nullptr, bool loop = true) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = AssetRef<AnimationClip>(std::move(clip));
    s.loop = loop;
    return s;
}

// "*" as the source means any state; the source name then stays empty. The comparison comes before
// the move, which may empty the string.
AnimatorTransition Go(std::string from, std::string to, std::vector<AnimatorCondition> conditions) {
    AnimatorTransition t;
    t.fromAnyState = from == "*";
    if (!t.fromAnyState) t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

// Has no conditions, so time alone triggers it. The source must be a named state: OnLoaded refuses
// an exit time from any state.
AnimatorTransition AfterExit(std::string from, std::string to, float exitTime) {
    AnimatorTransition t = Go(std::move(from), std::move(to), {});
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

// The threshold serves the comparing modes such as Greater and Equals; If and IfNot leave it at 0.
AnimatorCondition When(std::string param, AnimatorConditionMode mode, float threshold = 0) {
    return {std::move(param), mode, threshold};
}

AnimatorParameter Param(std::string name, AnimatorParameterType type) { return {std::move(name), type, 0}; }

class AnimatorTest : public WorldTest {
protected:
    // A quarter second is exact in binary, so frames add up to 0.5 or 1 without rounding and tests
    // can compare poses and exit times exactly.
    AnimatorTest() { frameTime = 0.25; }

    /// An animator on "Monster" (children Body/Arm and Body/Lamp) with an event sink beside it.
    Animator* MakeAnimator(std::shared_ptr<AnimatorController> controller, bool enabled = true) {
        // The object stays inactive until the children, controller, enabled flag and sink are all
        // in place, so the animator starts with its full setup. A controller from the content
        // library goes through OnLoaded a second time here and must pass again.
        EXPECT_EQ(controller->OnLoaded(), "");
        monster = Make("Monster", nullptr, false);
        GameObject* body = Make("Body", monster);
        Make("Arm", body);
        Make("Lamp", body);
        auto* a = monster->AddComponent<Animator>();
        a->controller = AssetRef<AnimatorController>(std::move(controller));
        a->SetEnabled(enabled);
        sink = monster->AddComponent<AnimEventSink>();
        monster->SetActive(true);
        return a;
    }
    // Does not call OnLoaded, so a test can damage the controller first and check the refusal
    // itself; MakeAnimator makes the call for the others.
    static std::shared_ptr<AnimatorController> Controller(std::vector<AnimatorParameter> params,
                                                          std::vector<AnimatorState> states,
                                                          std::vector<AnimatorTransition> transitions = {}) {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Test";
        c->parameters = std::move(params);
        c->states = std::move(states);
        c->transitions = std::move(transitions);
        return c;
    }
    glm::vec3 Arm() const { return monster->FindChild("Body/Arm")->transform.localPosition(); }

    GameObject* monster = nullptr;
    AnimEventSink* sink = nullptr;
};

using M = AnimatorConditionMode;
using P = AnimatorParameterType;

}  // namespace
// These names are the strings that clip events carry; an event whose function has no receiver logs
// an error instead.
SH_REGISTER_COMPONENT(AnimEventSink, .Method("Hit", &AnimEventSink::Hit)
                                         .Method("Mark", &AnimEventSink::Mark)
                                         .Method("Say", &AnimEventSink::Say)
                                         .Method("Jump", &AnimEventSink::Jump));

TEST_F(AnimatorTest, ParametersDriveTransitions) {
    // Fast has no transition of its own, so just the any-state transition to Die leads out of it.
    // Die does not loop and returns to Idle by exit time.
    Animator* a = MakeAnimator(Controller(
        {Param("Run", P::Bool), Param("Tool", P::Int), Param("Speed", P::Float), Param("Hit", P::Trigger)},
        {State("Idle"), State("Run"), State("Hand"), State("Fast"), State("Die", Clip("DieClip", 1), false)},
        {Go("*", "Die", {When("Hit", M::If)}),
         Go("Idle", "Run", {When("Run", M::If)}),
         Go("Run", "Idle", {When("Run", M::IfNot)}),
         Go("Idle", "Hand", {When("Tool", M::Equals, 2)}),
         Go("Hand", "Idle", {When("Tool", M::NotEqual, 2)}),
         Go("Idle", "Fast", {When("Speed", M::Greater, 0.5f), When("Tool", M::Less, 1)}),
         AfterExit("Die", "Idle", 1)}));
    struct Step {
        std::function<void()> act;
        const char* expected;
    };
    // Die starts in the frame that sees the trigger, and that frame already counts: four frames of
    // 0.25 s reach 1 s on the last step. Speed goes back to 0 on the way, since 0.75 with Tool 0
    // would meet the conditions for Fast again once Idle is back.
    const Step steps[] = {
        {[] {}, "Idle"},
        {[&] { a->SetBool("Run", true); }, "Run"},
        {[] {}, "Run"},
        {[&] { a->SetBool("Run", false); }, "Idle"},
        {[&] { a->SetInteger("Tool", 2); }, "Hand"},
        {[&] { a->SetInteger("Tool", 3); }, "Idle"},
        {[&] { a->SetFloat("Speed", 0.75f); }, "Idle"},  // Tool 3 is not below 1
        {[&] { a->SetInteger("Tool", 0); }, "Fast"},
        {[&] { a->SetTrigger("Hit"); }, "Die"},
        {[&] { a->SetFloat("Speed", 0); }, "Die"},  // the trigger was used up: Die plays on, not restarted
        {[] {}, "Die"},
        {[] {}, "Idle"},  // left at its exit time, which this frame reaches exactly
    };
    // Each action gets exactly one frame, so a parameter change must take effect in the very next
    // one.
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        StepFrames(1);
        EXPECT_EQ(std::string(a->currentStateName()), steps[i].expected) << "step " << i;
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(AnimatorTest, DirectPlaysSwitchAtOnceAndLeaveAPlayingStateAlone) {
    Animator* a = MakeAnimator(Controller({}, {State("Run", Clip("RunClip", 2)), State("Attack", Clip("AttackClip", 2))}));
    StepFrames(1);
    // Needs no frame in between: the name and the zero time are checked straight after the call.
    a->Play("Attack");
    EXPECT_EQ(a->currentStateName(), "Attack");
    EXPECT_EQ(a->normalizedTime(), 0);
    StepFrames(2);
    // Two frames make 0.5 s of a 2 s clip, hence 0.25.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
    a->Play("Attack");  // asked again every physics step by a standing monster: plays on
    StepFrames(1);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.375f);
    // Giving a start time restarts the state even though it is already playing, unlike the call
    // without one above.
    a->Play("Attack", 0);
    EXPECT_EQ(a->normalizedTime(), 0);
    // An unknown state leaves the current one playing, and asking twice logs a single error.
    a->Play("Kill");
    a->Play("Kill");
    EXPECT_EQ(a->currentStateName(), "Attack");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"Kill\""), std::string::npos) << log.errors[0];
}

TEST_F(AnimatorTest, ClipsPoseChildrenByPath) {
    // Lamp's keys hold on/off values, which switch at the key's time instead of blending like the
    // other three tracks.
    auto clip = Clip("Open", 1,
                     {Track("Body/Arm", AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}, {1, {4, 0, 0}}}),
                      Track("Body", AnimatedProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}),
                      Track("", AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}}),
                      Track("Body/Lamp", AnimatedProperty::Active, {{0, {}, false}, {0.5f, {}, true}})});
    MakeAnimator(Controller({}, {State("Open", clip, false)}));
    // At 0.25 s the arm is at 4 * 0.25 = 1, the body has turned 90 * 0.25 = 22.5 degrees, and the
    // scale is halfway to its key at 0.5 s, so 1.5. The lamp's second key is not reached yet.
    StepFrames(1);
    EXPECT_EQ(Arm(), glm::vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_LT(std::abs(std::abs(glm::dot(monster->FindChild("Body")->transform.localRotation(),
                                         Transform::EulerToQuat({0, 22.5f, 0}))) - 1),
              1e-5f);
    EXPECT_EQ(monster->transform.localScale(), glm::vec3(1.5f));
    EXPECT_FALSE(monster->FindChild("Body/Lamp")->activeSelf());
    // The clip is now exactly at 0.5 s, and a key counts from its own time on.
    StepFrames(1);
    EXPECT_TRUE(monster->FindChild("Body/Lamp")->activeSelf());
    StepFrames(4);  // past the end of a clip that does not loop: holds the last pose
    EXPECT_EQ(Arm(), glm::vec3(4, 0, 0));
}

TEST_F(AnimatorTest, EventsFireOnceEachAtTheirTimesWhenOneFramePassesSeveral) {
    auto clip = Clip("Swing", 1, {}, {Event(0.1f, "Hit"), Event(0.2f, "Mark", -2), Event(0.3f, "Say", 0, "ow")});
    MakeAnimator(Controller({}, {State("Swing", clip, false)}));
    // The first frame covers 0 to 0.5 s and passes all three events. The other two run beyond the
    // clip's end, where nothing may fire again. The maximum delta is raised so that it stays above
    // the frame length.
    frameTime = 0.5;
    world->time.maximumDeltaTime = 1;
    StepFrames(3);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit@0.1", "Mark(-2)@0.2", "Say(ow)@0.3"}));
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerLoopAcrossTheBoundary) {
    // Events at the very start and the very end of a loop both belong to the boundary.
    auto clip = Clip("Pointer", 1, {}, {Event(0, "Hit"), Event(0.9f, "Mark", 4), Event(1, "Say", 0, "end")});
    MakeAnimator(Controller({}, {State("Pointer", clip, true)}));
    StepSeconds(2.0);
    // At a boundary the ending loop's last event comes before the next loop's first: "end" at 1,
    // then Hit at 1. Stopping at exactly 2 s already includes the third loop's Hit.
    const std::vector<std::string> firstTwoLoops = {"Hit@0",   "Mark(4)@0.9", "Say(end)@1", "Hit@1",
                                                    "Mark(4)@1.9", "Say(end)@2", "Hit@2"};
    EXPECT_EQ(sink->calls, firstTwoLoops);

    // One long frame spanning more than a loop gives the same calls, in the same order.
    sink->calls.clear();
    frameTime = 2.5;
    world->time.maximumDeltaTime = 3;
    StepFrames(1);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Mark(4)@2.9", "Say(end)@3", "Hit@3", "Mark(4)@3.9",
                                                     "Say(end)@4", "Hit@4"}));
}

TEST_F(AnimatorTest, EventThatPlaysAnotherStateEndsTheOldStatesEvents) {
    auto swing = Clip("Swing", 1, {}, {Event(0.25f, "Jump"), Event(0.5f, "Hit")});
    auto jump = Clip("JumpClip", 1, {}, {Event(0, "Say", 0, "jump")});
    Animator* a = MakeAnimator(Controller({}, {State("Swing", swing), State("Jump", jump)}));
    // The first frame reaches the Jump event at 0.25 s. Swing's Hit at 0.5 s must then never come,
    // while the new state's event at time 0 must. Three frames are too few for the new clip to
    // loop, so that event appears once.
    frameTime = 0.25;
    StepFrames(3);
    EXPECT_EQ(a->currentStateName(), "Jump");
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Say(jump)@0"}));
}

TEST_F(AnimatorTest, ExitTimeTransitionCarriesTheRestOfTheFrameIntoTheNextState) {
    // The event sits exactly on the exit time and must still fire before the state is left.
    auto attack = Clip("AttackClip", 1, {}, {Event(1, "Mark", 1)});
    auto idle = Clip("IdleClip", 2, {}, {Event(0, "Hit")});
    Animator* a = MakeAnimator(Controller({}, {State("Attack", attack, false), State("Idle", idle)},
                                          {AfterExit("Attack", "Idle", 1)}));
    frameTime = 0.75;
    world->time.maximumDeltaTime = 1;
    StepFrames(2);  // 1.5 s: 1 s of Attack, 0.5 s of Idle
    EXPECT_EQ(a->currentStateName(), "Idle");
    // The 0.5 s left over is a quarter of the 2 s clip. Dropping the remainder of the frame at the
    // switch would give 0.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Mark(1)@1", "Hit@0"}));
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvance) {
    auto clip = Clip("Pointer", 2, {Track("Body/Arm", AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}, {2, {8, 0, 0}}})},
                     {Event(0, "Hit")});
    Animator* a = MakeAnimator(Controller({Param("Go", P::Bool)}, {State("Idle", clip), State("Other")},
                                          {Go("Idle", "Other", {When("Go", M::If)})}),
                               false);
    // The condition for leaving Idle is met while the animator is disabled, which shows that
    // transitions stand still along with time. It is cleared again before enabling, or Idle would
    // be left at once.
    a->SetBool("Go", true);
    StepFrames(4);
    EXPECT_EQ(Arm(), glm::vec3(0));
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetBool("Go", false);

    a->SetEnabled(true);
    // The arm moves 8 units in 2 s, so 0.5 s puts it at 2.
    StepFrames(2);
    EXPECT_EQ(Arm(), glm::vec3(2, 0, 0));
    a->SetEnabled(false);  // freezes the pose; back to the default state's start
    StepFrames(2);
    EXPECT_EQ(Arm(), glm::vec3(2, 0, 0));
    EXPECT_EQ(a->normalizedTime(), 0);
    // Play begins again from zero: one frame puts the arm at 1, and the event at time 0 fires a
    // second time.
    a->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Arm(), glm::vec3(1, 0, 0));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit@0", "Hit@0"}));

    // With this flag the time survives: 0.25 s from before plus one frame makes 0.5 s and an arm
    // at 2. A reset would give 1.
    a->keepStateOnDisable = true;
    a->SetEnabled(false);
    StepFrames(2);
    a->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Arm(), glm::vec3(2, 0, 0));
}

TEST_F(AnimatorTest, AdvancesAfterUpdateAndBeforeTweens) {
    // Both states key the arm at zero, so the animator writes it every frame. If it ran after the
    // tweens, it would undo their movement.
    auto hold = Clip("Hold", 1, {Track("Body/Arm", AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}, {1, {0, 0, 0}}})});
    Animator* a = MakeAnimator(Controller({Param("Run", P::Bool)}, {State("Idle", hold), State("Run", hold)},
                                          {Go("Idle", "Run", {When("Run", M::If)})}));
    auto* p = monster->AddComponent<Probe>();
    // Sets the parameter from inside the second frame's Update; an animator running earlier in the
    // frame would still be in Idle when that frame ends.
    p->onHook = [&](Probe&, const char* hook) {
        if (std::string(hook) == "Update" && world->time.frameCount == 2) a->SetBool("Run", true);
    };
    StepFrames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
    StepFrames(1);
    EXPECT_EQ(a->currentStateName(), "Run");  // the same frame's Update is seen

    // Linear from 0 to 8 in 1 s, so two frames give 4.
    Tweens::DOLocalMove(monster->FindChild("Body/Arm"), {8, 0, 0}, 1).SetEase(Ease::Linear);
    StepFrames(2);
    EXPECT_EQ(Arm(), glm::vec3(4, 0, 0));  // the tween writes after the animator
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersLogOnceAndChangeNothing) {
    Animator* a = MakeAnimator(Controller({Param("Run", P::Bool)}, {State("Idle")}));
    // Two calls with the same unknown name log one error, and the integer written to a Bool logs
    // the other, which makes two in total.
    a->SetBool("Walk", true);
    a->SetBool("Walk", true);
    a->SetInteger("Run", 3);
    EXPECT_FALSE(a->GetBool("Run"));
    EXPECT_FALSE(a->HasParameter("Walk"));
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(AnimatorTest, ControllerAndClipDataAreChecked) {
    // Each case breaks one rule of a valid controller and names a piece of the message that must
    // come back.
    struct Case {
        std::function<void(AnimatorController&)> spoil;
        const char* reason;
    };
    // The transition with neither a condition nor an exit time is refused because nothing would
    // hold it back from one frame to the next.
    const Case cases[] = {
        {[](AnimatorController& c) { c.states.clear(); }, "no states"},
        {[](AnimatorController& c) { c.states.push_back(State("Idle")); }, "declared twice"},
        {[](AnimatorController& c) { c.defaultState = "Sleep"; }, "default state"},
        {[](AnimatorController& c) { c.transitions.push_back(Go("Idle", "Fly", {When("Run", M::If)})); }, "\"Fly\" is not a state"},
        {[](AnimatorController& c) { c.transitions.push_back(Go("Idle", "Run", {When("Walk", M::If)})); }, "not a parameter"},
        {[](AnimatorController& c) { c.transitions.push_back(Go("Idle", "Run", {When("Run", M::Greater, 1)})); }, "does not suit"},
        {[](AnimatorController& c) { c.transitions.push_back(Go("Idle", "Run", {})); }, "every frame"},
        {[](AnimatorController& c) { c.transitions.push_back(AfterExit("*", "Run", 1)); }, "any state"},
        {[](AnimatorController& c) { c.states[0].speed = -1; }, "speed"},
    };
    // A fresh controller for each case keeps one case's damage out of the next.
    for (const Case& k : cases) {
        auto c = Controller({Param("Run", P::Bool)}, {State("Idle"), State("Run")});
        k.spoil(*c);
        const std::string err = c->OnLoaded();
        EXPECT_NE(err.find(k.reason), std::string::npos) << "wanted \"" << k.reason << "\", got \"" << err << "\"";
        EXPECT_FALSE(c->loaded());
    }

    // Built directly, because the Clip helper expects OnLoaded to succeed.
    AnimationClip clip;
    clip.tracks.push_back(Track("Arm", AnimatedProperty::LocalPosition, {{1, {}}, {0.5f, {}}}));
    EXPECT_NE(clip.OnLoaded().find("comes before"), std::string::npos);
    clip.tracks.clear();
    clip.length = 1;
    clip.events.push_back(Event(2, "Hit"));
    EXPECT_NE(clip.OnLoaded().find("after the clip's length"), std::string::npos);
    clip.events.clear();
    // A length of 0 asks for the length to be worked out from the keys.
    clip.length = 0;
    clip.tracks.push_back(Track("Arm", AnimatedProperty::LocalPosition, {{0, {}}, {0.75f, {}}}));
    EXPECT_EQ(clip.OnLoaded(), "");
    EXPECT_EQ(clip.length, 0.75f);  // taken from the last key
}

TEST_F(AnimatorTest, EventWithoutReceiverLogsOnce) {
    auto clip = Clip("Loop", 1, {}, {Event(0.5f, "Nobody")});
    MakeAnimator(Controller({}, {State("Loop", clip)}));
    // Three loops of 1 s reach the event at 0.5, 1.5 and 2.5 s, yet just one error may be logged.
    StepSeconds(3);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Nobody"), std::string::npos);
}

TEST_F(AnimatorTest, ControllersAndClipsLoadFromContentRecipes) {
    auto source = std::make_shared<MemorySource>();
    // The controller refers to its clip by asset name. "Broken" has an exit time, so its unknown
    // target is what gets it refused, not the rule against transitions without any condition.
    source->Put("assets/Monster.json", R"({"assets": [
      {"kind": "AnimationClip", "name": "MonsterAttack", "length": 1,
       "tracks": [{"path": "Body/Arm", "property": "LocalPosition",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]},
                  {"path": "Body/Lamp", "property": "Active", "keys": [{"time": 0, "active": false}]}],
       "events": [{"time": 0.5, "function": "Mark", "floatParameter": -3}]},
      {"kind": "AnimatorController", "name": "Monster",
       "parameters": [{"name": "Hit", "type": "Trigger"}],
       "states": [{"name": "Idle"}, {"name": "Attack", "clip": "MonsterAttack", "loop": false}],
       "transitions": [{"fromAnyState": true, "to": "Attack", "conditions": [{"parameter": "Hit", "mode": "If"}]},
                       {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1}],
       "defaultState": "Idle"},
      {"kind": "AnimatorController", "name": "Broken", "states": [{"name": "Idle"}],
       "transitions": [{"from": "Idle", "to": "Nowhere", "hasExitTime": true}]}
    ]})");
    auto& content = world->Service<ContentLibrary>();
    content.SetSource(source);
    ContentErrors errors;
    // "Broken" shares this file, yet loading "Monster" must report no errors; the bad asset's
    // error comes when it is asked for itself.
    AssetRef<AnimatorController> controller = content.GetAsset<AnimatorController>("Monster", errors);
    ASSERT_TRUE(controller) << errors.ToString();
    EXPECT_TRUE(errors.empty()) << errors.ToString();

    ContentErrors brokenErrors;
    EXPECT_FALSE(content.GetAsset<AnimatorController>("Broken", brokenErrors));
    EXPECT_TRUE(brokenErrors.Contains("assets/Monster.json")) << brokenErrors.ToString();
    EXPECT_TRUE(brokenErrors.Contains("\"Nowhere\" is not a state")) << brokenErrors.ToString();

    Animator* a = MakeAnimator(controller.shared());
    // Set before the first frame, so Attack gets both frames: 0.5 s, the arm at 4 * 0.5 = 2 and
    // the event just reached. The lamp's single key hides it from the start.
    a->SetTrigger("Hit");
    StepFrames(2);
    EXPECT_EQ(a->currentStateName(), "Attack");
    EXPECT_EQ(Arm(), glm::vec3(2, 0, 0));
    EXPECT_FALSE(monster->FindChild("Body/Lamp")->activeSelf());
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Mark(-3)@0.5"}));
    // Two more frames bring Attack to 1 s, its exit time.
    StepFrames(2);
    EXPECT_EQ(a->currentStateName(), "Idle");
}
