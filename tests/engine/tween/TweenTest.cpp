/*
 * Drives a small world frame by frame and checks what tweens have done to transforms and component
 * values at chosen moments. Tests start tweens through Tweens, step the world so that its
 * TweenSystem advances them, then compare values, completion counts and the number of tweens still
 * active. Expected numbers rest on the fixture's fixed frame time and, for most half-way checks,
 * on linear easing, so changing either shifts them.
 */
#include <cmath>

#include "engine/base/Random.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

namespace {

/// A value owned by a component, tweened through getter and setter as images and texts do.
class TweenedValue : public Component {
    SH_COMPONENT(TweenedValue)
public:
    float amount = 0;
    Color color = Color::white();
};

// Quarter-second multiples are exact in binary, so positions compare exactly.
class TweenTest : public WorldTest {
protected:
    // With an eighth of a second per frame, a one-second tween takes 8 frames, and a linear one
    // over 8 units moves exactly 1 unit per frame.
    TweenTest() { frameTime = 0.125; }

    GameObject* At(const std::string& name, glm::vec3 p = glm::vec3(0.0f)) {
        GameObject* go = Make(name);
        go->transform.SetLocalPosition(p);
        return go;
    }
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product. The default tolerance accepts turns of up to about 1.6 degrees.
    static bool SameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
        return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < tol;
    }
    TweenSystem& tweens() { return world->Service<TweenSystem>(); }
};

}  // namespace
SH_REGISTER_COMPONENT(TweenedValue);

TEST_F(TweenTest, MoveReachesHalfWayAndEndsExactlyOnTargetWithOneCompletion) {
    GameObject* go = At("Box");
    int done = 0;
    Tween t = Tweens::DOMove(go, {8, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    // 4 frames are 0.5 s, so x is 4; 3 more make it 7, with the completion still to come.
    StepFrames(4);
    EXPECT_FLOAT_EQ(go->transform.position().x, 4);
    StepFrames(3);
    EXPECT_FLOAT_EQ(go->transform.position().x, 7);
    EXPECT_EQ(done, 0);
    StepFrames(1);
    EXPECT_EQ(go->transform.position(), glm::vec3(8, 0, 0));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive());
    // Further frames must neither repeat the completion nor keep the finished tween in the system.
    StepFrames(4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    GameObject* go = At("Box");
    Tweens::DOLocalMove(go, {1, 0, 0}, 1);
    // Half way through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, where a linear tween would give 0.5.
    StepFrames(4);
    EXPECT_FLOAT_EQ(go->transform.localPosition().x, 0.75f);
}

TEST_F(TweenTest, ZeroDurationFinishesInTheTweenStepOfTheFrameItWasMadeIn) {
    GameObject* go = At("Lift");
    auto* p = go->AddComponent<Probe>();
    int done = 0;
    GameObject* timed = At("Timed");
    p->onHook = [&](Probe&, const char* hook) {
        // The hook is also called for other callbacks and frames; this test lets it create the
        // tweens once, in the Update of frame 2.
        if (std::string(hook) != "Update" || world->time.frameCount != 2) return;
        Tweens::DOLocalMove(go, {0, -0.005f, 0}, 0).OnComplete([&] { ++done; });
        Tweens::DOLocalMove(timed, {8, 0, 0}, 1).SetEase(Ease::Linear);
    };
    StepFrames(1);
    EXPECT_EQ(done, 0);
    StepFrames(1);  // made in this frame's Update, finished in its tween step
    EXPECT_EQ(go->transform.localPosition(), glm::vec3(0, -0.005f, 0));
    EXPECT_EQ(done, 1);
    // Like a routine's wait, a tween counts from its frame's game time: that frame adds nothing.
    EXPECT_EQ(timed->transform.localPosition().x, 0);
    // The first full frame counts 0.125 s, which is 1 of the 8 units.
    StepFrames(1);
    EXPECT_EQ(timed->transform.localPosition().x, 1);

    // Made between frames: the end value lands in the next frame's step, not in the call.
    GameObject* other = At("Other");
    Tweens::DOScale(other, 3.0f, 0);
    EXPECT_EQ(other->transform.localScale(), glm::vec3(1));
    StepFrames(1);
    EXPECT_EQ(other->transform.localScale(), glm::vec3(3));
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    // A pick-up icon grows, then after a delay shrinks from the grown size.
    GameObject* icon = At("Icon");
    icon->transform.SetLocalScale(glm::vec3(0));
    Tweens::DOScale(icon, 3.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::DOScale(icon, 1.0f, 1).SetDelay(1).SetEase(Ease::Linear);
    // After 1 s the growth has long ended at 3 and the delay is just over, so the second tween
    // starts from 3. Half a second later it is midway between 3 and 1, at 2. Had it read its start
    // when created, at scale 0, it would show 0.5 there.
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(icon->transform.localScale().x, 3);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(icon->transform.localScale().x, 2);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(icon->transform.localScale().x, 1);
}

TEST_F(TweenTest, CompletionsRunInTimeOrderThenCreationOrderAndChainInTheSameStep) {
    std::vector<std::string> order;
    GameObject* a = At("A");
    GameObject* b = At("B");
    GameObject* c = At("C");
    Tweens::DOMove(a, {1, 0, 0}, 1).OnComplete([&] { order.push_back("A"); });
    Tweens::DOMove(b, {1, 0, 0}, 0.5f).OnComplete([&] {
        order.push_back("B");
        // A chained zero-second step completes within the same tween step.
        Tweens::DOMove(b, {2, 0, 0}, 0).OnComplete([&] { order.push_back("B2@" + std::to_string(world->time.frameCount)); });
    });
    Tweens::DOMove(c, {1, 0, 0}, 1).OnComplete([&] { order.push_back("C"); });
    // 0.5 s is 4 frames, which is where the 4 in "B2@4" comes from: the chained tween completes in
    // the very frame that B did.
    StepSeconds(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "B2@4"}));
    // A and C end in the same step, so their creation order decides.
    StepSeconds(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "B2@4", "A", "C"}));
    EXPECT_EQ(b->transform.position().x, 2);
}

TEST_F(TweenTest, RewindPutsStartValuesBackPausedAndPlayRunsTheDelayAgain) {
    GameObject* go = At("Icon", {1, 0, 0});
    int done = 0;
    Tween t = Tweens::DOLocalMove(go, {9, 0, 0}, 1).SetDelay(0.25f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    // After the 0.25 s delay, 0.5 s of movement covers half the way from 1 to 9, which gives 5.
    StepSeconds(0.75);
    EXPECT_FLOAT_EQ(go->transform.localPosition().x, 5);
    // Rewind returns how many tweens of the target it put back, here one.
    EXPECT_EQ(Tweens::Rewind(go), 1);
    EXPECT_EQ(go->transform.localPosition().x, 1);
    // A full second changes nothing, because the rewound tween is paused: still active, but not
    // playing.
    StepSeconds(1);
    EXPECT_EQ(go->transform.localPosition().x, 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    StepSeconds(0.25);
    EXPECT_EQ(go->transform.localPosition().x, 1);  // the delay runs again
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(go->transform.localPosition().x, 5);
    // Since Play, 1.25 s have now passed, which is the delay plus the whole duration. The
    // completion has run once, as the first run never reached its end.
    StepSeconds(0.5);
    EXPECT_EQ(go->transform.localPosition().x, 9);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetAndCompletesWhenAsked) {
    GameObject* a = At("A");
    GameObject* b = At("B");
    GameObject* c = At("C");
    int doneA = 0, doneB = 0;
    Tweens::DOMove(a, {8, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++doneA; });
    Tweens::DOScale(a, 2.0f, 1).OnComplete([&] { ++doneA; });
    Tweens::DOMove(b, {8, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++doneB; });
    Tweens::DOMove(c, {8, 0, 0}, 1).SetEase(Ease::Linear);
    StepSeconds(0.5);

    // Kill returns the number of tweens it ended: the move and the scale of a. Without the second
    // argument they stop where they are, and their completions do not run.
    EXPECT_EQ(Tweens::Kill(a), 2);
    // With true, the tween jumps to its end value and runs its completion inside the call, before
    // another frame is stepped.
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_FLOAT_EQ(a->transform.position().x, 4);
    EXPECT_EQ(b->transform.position().x, 8);
    EXPECT_EQ(doneB, 1);
    // The extra second shows that a stays at 4, b does not complete twice, and the untouched c
    // arrives.
    StepSeconds(1);
    EXPECT_FLOAT_EQ(a->transform.position().x, 4);
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(c->transform.position().x, 8);
}

TEST_F(TweenTest, CompletionsMayKillTweensWhileAKillIsUnderWay) {
    GameObject* a = At("A");
    GameObject* b = At("B");
    std::vector<std::string> done;
    // Declared before the first completion, which captures it by reference: the handle is assigned
    // further down, and the lambda sees it by the time it runs.
    Tween third;
    Tweens::DOMove(a, {1, 0, 0}, 1).OnComplete([&] {
        done.push_back("first");
        // Both kills happen while Kill(a, true) is still walking the tweens, one on the same
        // target and one on another. Neither killed tween may run its completion later.
        third.Kill();
        Tweens::Kill(b);
    });
    Tweens::DOScale(a, 2.0f, 1).OnComplete([&] { done.push_back("second"); });
    third = Tweens::DOLocalRotate(a, glm::vec3(0, 90, 0), 1).OnComplete([&] { done.push_back("third"); });
    Tweens::DOMove(b, {1, 0, 0}, 1).OnComplete([&] { done.push_back("b"); });
    StepFrames(1);
    EXPECT_EQ(Tweens::Kill(a, true), 2);  // the third was already gone when the walk reached it
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    // Long enough for the one-second tweens to end, had one of them survived.
    StepSeconds(1);
    EXPECT_EQ(done.size(), 2u);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KeepsRunningWhileInactiveButEndsSilentlyWhenDestroyed) {
    GameObject* map = At("Map");
    GameObject* door = At("Door");
    door->transform.SetParent(&map->transform);
    GameObject* hidden = At("Hidden");
    int doneDoor = 0, doneHidden = 0;
    Tween doorTween = Tweens::DOLocalMove(door, {8, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++doneDoor; });
    Tweens::DOLocalMove(hidden, {8, 0, 0}, 1).OnComplete([&] { ++doneHidden; });
    // Deactivating the object does not pause its tween: it still reaches 8 and completes.
    hidden->SetActive(false);
    StepSeconds(0.5);
    world->Destroy(map);  // the door goes with its parent
    StepSeconds(1);
    // A destroyed target ends its tween without running the completion, and the handle reports it
    // as inactive.
    EXPECT_EQ(doneDoor, 0);
    EXPECT_FALSE(doorTween.IsActive());
    EXPECT_EQ(hidden->transform.localPosition().x, 8);
    EXPECT_EQ(doneHidden, 1);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, RotationTakesTheShortWayAcross180) {
    struct Case {
        float from, to, half;
    };
    // Yaw in degrees, with the angle expected half way. From -90 to 135 the plain difference is
    // 225, so the short way is -135 and its middle is -90 - 67.5 = -157.5. From 10 to 350 it is
    // -20, with its middle at 0.
    const Case cases[] = {{170, -170, 180}, {-170, 170, 180}, {-90, 135, -157.5f}, {10, 350, 0}, {0, 90, 45}};
    for (const Case& c : cases) {
        GameObject* go = At("Cabinet");
        go->transform.SetLocalEulerAngles({0, c.from, 0});
        Tweens::DOLocalRotate(go, glm::vec3(0, c.to, 0), 1).SetEase(Ease::Linear);
        StepSeconds(0.5);
        EXPECT_TRUE(SameRotation(go->transform.localRotation(), Transform::EulerToQuat({0, c.half, 0})))
            << c.from << " -> " << c.to << " gave yaw " << go->transform.localEulerAngles().y;
        StepSeconds(0.5);
        EXPECT_TRUE(SameRotation(go->transform.localRotation(), Transform::EulerToQuat({0, c.to, 0})));
    }
}

TEST_F(TweenTest, RotationTargetsAreAbsoluteInLocalAndWorldSpace) {
    GameObject* parent = At("Cabinet");
    parent->transform.SetEulerAngles({0, 90, 0});
    GameObject* leaf = At("Leaf");
    leaf->transform.SetParent(&parent->transform, false);
    leaf->transform.SetLocalEulerAngles({0, 30, 0});
    GameObject* other = At("Other");
    other->transform.SetParent(&parent->transform, false);
    // The target replaces the starting yaw of 30 instead of adding to it, which would end at -70.
    Tweens::DOLocalRotate(leaf, glm::vec3(0, -100, 0), 1);
    // The world target is 45 under a parent turned by 90, so the local yaw has to end at -45.
    Tweens::DORotate(other, glm::vec3(0, 45, 0), 1);
    StepSeconds(1);
    EXPECT_TRUE(SameRotation(leaf->transform.localRotation(), Transform::EulerToQuat({0, -100, 0})));
    EXPECT_TRUE(SameRotation(other->transform.rotation(), Transform::EulerToQuat({0, 45, 0})));
}

TEST_F(TweenTest, ShakesWanderWithinStrengthAndEndExactlyWhereTheyStarted) {
    GameObject* cam = At("Cam", {1, 2, 3});
    cam->transform.SetLocalEulerAngles({10, 20, 0});
    cam->transform.SetLocalScale({2, 2, 2});
    const glm::vec3 pos = cam->transform.localPosition();
    const glm::quat rot = cam->transform.localRotation();
    const glm::vec3 scale = cam->transform.localScale();
    Tweens::DOShakePosition(cam, 1, 0.5f, 10, 90, true);
    Tweens::DOShakeRotation(cam, 1.5f, 20, 10, 90, true).SetEase(Ease::InOutSine);
    Tweens::DOShakeScale(cam, 0.5f, 0.5f, 10, 90, false);
    bool moved = false, turned = false, scaled = false;
    // 11 frames are 1.375 s: the position and scale shakes end on the way, while the 1.5 s
    // rotation shake is still running.
    for (int i = 0; i < 11; ++i) {
        StepFrames(1);
        const glm::vec3 d = cam->transform.localPosition() - pos;
        // Strength bounds each axis by itself, not the length of the offset.
        EXPECT_LE(std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}), 0.5f + 1e-5f);
        // The flags need just one clear departure in the loop, because a shake may pass near its
        // start in a single frame. For the rotation, the tolerance of 1e-3 asks for a turn of more
        // than about 5 degrees.
        moved |= glm::length(d) > 0.01f;
        turned |= !SameRotation(cam->transform.localRotation(), rot, 1e-3f);
        scaled |= glm::length(cam->transform.localScale() - scale) > 0.01f;
    }
    EXPECT_TRUE(moved && turned && scaled);
    StepSeconds(1);
    // Compared exactly, so a shake has to restore the value it started from and leave no rounding
    // residue.
    EXPECT_EQ(cam->transform.localPosition(), pos);
    EXPECT_EQ(cam->transform.localRotation(), rot);
    EXPECT_EQ(cam->transform.localScale(), scale);
}

TEST_F(TweenTest, ShakeFollowsTheSeed) {
    auto sampleAfterSeed = [&](uint64_t seed) {
        Random::Seed(seed);
        GameObject* go = At("Icon");
        Tweens::DOShakePosition(go, 1, 1.0f);
        // 3 frames are 0.375 s of a one-second shake, so the earlier icon is still shaking while
        // the next sample is taken. Equal results for equal seeds therefore also need one shake
        // not to disturb another.
        StepFrames(3);
        return go->transform.localPosition();
    };
    const glm::vec3 first = sampleAfterSeed(42);
    EXPECT_EQ(sampleAfterSeed(42), first);
    EXPECT_NE(sampleAfterSeed(43), first);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
    GameObject* a = At("A");
    GameObject* b = At("B");
    Tweens::DOMove(a, {8, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::DOMove(b, {8, 0, 0}, 1).SetDelay(0.25f).SetEase(Ease::Linear);
    // a has run for 0.5 s and stands at 4; b lost 0.25 s to its delay and stands at 2.
    StepSeconds(0.5);
    world->time.timeScale = 0;
    StepSeconds(2);
    EXPECT_FLOAT_EQ(a->transform.position().x, 4);
    EXPECT_FLOAT_EQ(b->transform.position().x, 2);
    world->time.timeScale = 1;
    // Frozen time is not caught up: each moves on by just 4 units, a to 8 and b to 6.
    StepSeconds(0.5);
    EXPECT_EQ(a->transform.position().x, 8);
    EXPECT_FLOAT_EQ(b->transform.position().x, 6);
}

TEST_F(TweenTest, JumpHopsAboveTheStraightWayAndLandsOnTarget) {
    GameObject* one = At("Rocket");
    GameObject* two = At("Ball");
    // The arguments after the end position are the hop height, the number of hops and the
    // duration.
    Tweens::DOLocalJump(one, {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
    Tweens::DOLocalJump(two, {4, 0, 0}, 2, 2, 1).SetEase(Ease::Linear);
    // A hop is a parabola. One hop of height 2 is at 4 * 2 * 0.25 * 0.75 = 1.5 after a quarter of
    // its time, while the first of two hops is already at its top.
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(one->transform.localPosition().y, 1.5f);
    EXPECT_FLOAT_EQ(two->transform.localPosition().y, 2);
    // The single hop is now at its top, and the double one touches down between its hops.
    StepSeconds(0.25);
    EXPECT_EQ(one->transform.localPosition(), glm::vec3(2, 2, 0));
    EXPECT_EQ(two->transform.localPosition(), glm::vec3(2, 0, 0));
    StepSeconds(0.5);
    EXPECT_EQ(one->transform.localPosition(), glm::vec3(4, 0, 0));
    EXPECT_EQ(two->transform.localPosition(), glm::vec3(4, 0, 0));
}

TEST_F(TweenTest, LoopsRestartOrComeBackAndCompleteAfterTheLast) {
    struct Case {
        LoopType type;
        int loops;
        float at1_25, atEnd;
        bool completes;
    };
    // At 1.25 s the second run is a quarter done: Restart is at 2 again, Yoyo has come back from 8
    // to 6. An even number of Yoyo runs ends at the start, an odd one at the target, and -1 loops
    // without end.
    const Case cases[] = {{LoopType::Restart, 2, 2, 8, true}, {LoopType::Yoyo, 2, 6, 0, true},
                          {LoopType::Yoyo, 3, 6, 8, true}, {LoopType::Yoyo, -1, 6, 0, false}};
    for (const Case& c : cases) {
        GameObject* go = At("Lift");
        int done = 0;
        Tweens::DOLocalMove(go, {8, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
        StepSeconds(1.25);
        EXPECT_FLOAT_EQ(go->transform.localPosition().x, c.at1_25) << c.loops;
        // Steps to the end of the last run; the endless case stops at 2 s, after one trip there
        // and back.
        StepSeconds(c.loops < 0 ? 0.75 : c.loops - 1.25);
        EXPECT_FLOAT_EQ(go->transform.localPosition().x, c.atEnd) << c.loops;
        EXPECT_EQ(done, c.completes ? 1 : 0) << c.loops;
        // Needed for the endless loop, which would otherwise keep running during the test.
        Tweens::Kill(go);
    }
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheValueWhenTheTweenStarts) {
    GameObject* go = At("Walkway", {5, 0, 0});
    Tweens::DOLocalMove(go, {2, 0, 0}, 1).SetRelative().SetDelay(0.5f);
    StepFrames(1);
    // Moved during the delay, so the end becomes 10 + 2 = 12, not 5 + 2 = 7.
    go->transform.SetLocalPosition({10, 0, 0});
    StepSeconds(2);
    EXPECT_EQ(go->transform.localPosition(), glm::vec3(12, 0, 0));
}

TEST_F(TweenTest, ValueTweensBelongToTheirComponent) {
    GameObject* go = At("Panel");
    auto* v = go->AddComponent<TweenedValue>();
    auto* fade = go->AddComponent<TweenedValue>();
    Ref<TweenedValue> ref(v), fadeRef(fade);
    int done = 0;
    // The last argument, v, is the target the tween belongs to: IsTweening finds it by this
    // component, and destroying the component ends it.
    Tweens::To<float>([ref] { return ref->amount; }, [ref](const float& x) { ref->amount = x; }, 4.0f, 1, v)
        .SetEase(Ease::Linear)
        .OnComplete([&] { ++done; });
    Tweens::To<Color>([fadeRef] { return fadeRef->color; }, [fadeRef](const Color& c) { fadeRef->color = c; },
                      Color(0, 0, 0, 0), 1, fade)
        .SetEase(Ease::Linear);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(v->amount, 2);
    // White has alpha 1, so half way to 0 it is 0.5.
    EXPECT_FLOAT_EQ(fade->color.a, 0.5f);
    EXPECT_TRUE(Tweens::IsTweening(v));
    EXPECT_FALSE(Tweens::IsTweening(go));  // the object is not the target of component tweens

    // Destroying one component ends its tween without a completion, while the tween of the other
    // component on the same object runs to its end.
    world->Destroy(v);
    StepSeconds(1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(fade->color, Color(0, 0, 0, 0));
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, FailingCompletionIsContainedAndOthersCarryOn) {
    GameObject* a = At("Door");
    GameObject* b = At("Other");
    bool otherDone = false;
    Tweens::DOMove(a, {1, 0, 0}, 0.5f).OnComplete([] {
        // Reaching through an empty Ref is the failure this completion provokes.
        Ref<GameObject> absent;
        (void)absent->name;
    });
    Tweens::DOMove(b, {1, 0, 0}, 0.5f).OnComplete([&] { otherDone = true; });
    const int before = world->containedErrors();
    StepSeconds(0.5);
    // The world counts one contained error, and the log line names the tween's target, so a
    // failing completion can be traced to its object.
    EXPECT_EQ(world->containedErrors(), before + 1);
    EXPECT_TRUE(otherDone);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Door"), std::string::npos) << log.errors[0];
}

TEST_F(TweenTest, AbsentTransformIsAnEngineError) {
    Ref<Transform> gone;
    // The error comes from the call itself, not from a later tween step.
    EXPECT_THROW(Tweens::DOLocalMove(gone, {1, 0, 0}, 1), EngineError);
}

TEST_F(TweenTest, SceneTweenAnimationPausesWhileDisabledAndResumes) {
    GameObject* lift = Make("Lift", nullptr, false);  // configured before it wakes, as a scene load does
    auto* anim = lift->AddComponent<TweenAnimation>();
    anim->property = TweenAnimation::Property::LocalMove;
    anim->endValue = {0, 4, 0};
    anim->ease = Ease::Linear;
    anim->loops = -1;
    anim->loopType = LoopType::Yoyo;
    lift->SetActive(true);
    // No duration is set here; being at 2 of 4 after half a second relies on a default of one
    // second.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(lift->transform.localPosition().y, 2);
    // Disabling the component pauses its tween, and enabling it lets the tween go on from where it
    // stood.
    anim->SetEnabled(false);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(lift->transform.localPosition().y, 2);
    anim->SetEnabled(true);
    StepSeconds(1);  // up to 4 and half-way back
    EXPECT_FLOAT_EQ(lift->transform.localPosition().y, 2);
    EXPECT_TRUE(anim->tween().IsPlaying());
}
