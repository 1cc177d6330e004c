// Scrolling textures and objects that turn and drift at constant rates.
#include <cmath>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/monsters/ScrollTexture.h"
#include "game/monsters/Turn_Move.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {

// These tests cover two kinds of motion that differ in how they use time. The scroller computes
// its offset afresh from the real-time clock, so time scale and pauses do not slow it, and after
// being inactive it jumps to where the clock stands. The mover adds a step of scaled game time in
// each update, so it stops with the time scale and resumes where it was left. This fixture builds
// one scroller on a renderer with a single shared material; the second fixture builds one mover.
class ScrollTextureTest : public WorldTest {
protected:
    ScrollTextureTest() { frameTime = 0.02; }

    // The scroller is given no renderer reference, so it works on the renderer of its own object.
    // The original material stays in `shared` so that a test can still inspect it after the
    // renderer has switched to its own copy.
    ScrollTexture* MakeScroller(float sx, float sy) {
        shared = std::make_shared<Material>();
        shared->name = "Water";
        obj = Make("Water");
        mesh = obj->AddComponent<MeshRenderer>();
        mesh->sharedMaterials.emplace_back(shared);
        auto* s = obj->AddComponent<ScrollTexture>();
        s->scrollSpeedX = sx;
        s->scrollSpeedY = sy;
        return s;
    }
    // Reads whatever slot 0 holds now: the shared material at first, and the renderer's own copy
    // once the scroller has written to it.
    glm::vec2 Offset() { return mesh->GetSharedMaterial(0)->mainTextureOffset; }
    glm::vec2 Expected(float sx, float sy) const {
        return ScrollTexture::OffsetAt(world->time.realtimeSinceStartup, sx, sy);
    }

    std::shared_ptr<Material> shared;
    GameObject* obj = nullptr;
    MeshRenderer* mesh = nullptr;
};

/// The distance between two offsets on a repeating texture (0.99 and 0.01 are 0.02 apart).
float WrappedGap(float a, float b) {
    // Both inputs must lie in [0, 1), otherwise 1 - d could turn negative. The result gives the
    // size of the step but not its direction.
    float d = std::fabs(a - b);
    return std::min(d, 1.0f - d);
}

}  // namespace

TEST_F(ScrollTextureTest, OffsetAdvancesAtConstantSpeedOnTheRenderersOwnMaterial) {
    MakeScroller(0.5f, -0.25f);
    // One frame runs before the first reading, so that the loop compares two offsets that the
    // scroller itself has written.
    StepFrames(1);
    glm::vec2 last = Offset();
    for (int f = 0; f < 200; ++f) {  // 4 s: U wraps twice, V once, downwards
        StepFrames(1);
        glm::vec2 now = Offset();
        // At 0.02 s a frame, U moves 0.5 x 0.02 = 0.01 and V moves 0.25 x 0.02 = 0.005. The
        // wrapped gap keeps the frame that crosses 1 from reading as a step of nearly a whole
        // turn.
        ASSERT_NEAR(WrappedGap(now.x, last.x), 0.5f * 0.02f, 1e-5f) << "frame " << f;
        ASSERT_NEAR(WrappedGap(now.y, last.y), 0.25f * 0.02f, 1e-5f) << "frame " << f;
        ASSERT_GE(now.x, 0.0f);
        ASSERT_LT(now.x, 1.0f);
        last = now;
    }
    EXPECT_NEAR(Offset().x, Expected(0.5f, -0.25f).x, 1e-6f);
    EXPECT_TRUE(mesh->IsInstance(0));
    EXPECT_EQ(shared->mainTextureOffset, glm::vec2(0.0f));  // other users of the material stay put
}

TEST_F(ScrollTextureTest, RealTimeDrivesItWhateverTheTimeScale) {
    MakeScroller(0.1f, 0.0f);
    StepSeconds(1);
    world->time.timeScale = 0;
    // Read before another frame runs, so the next second adds exactly 0.1 x 1 s. The second at
    // scale 3 must also add 0.1, for 0.2 in total and not 0.4. The speed is low enough that the
    // offset does not wrap, which is why plain subtraction works here.
    const glm::vec2 before = Offset();
    StepSeconds(1);
    EXPECT_NEAR(Offset().x - before.x, 0.1f, 1e-5f);
    world->time.timeScale = 3;
    StepSeconds(1);
    EXPECT_NEAR(Offset().x - before.x, 0.2f, 1e-5f);
}

TEST_F(ScrollTextureTest, ZeroSpeedsLeaveTheTextureStill) {
    MakeScroller(0, 0);
    StepSeconds(2);
    EXPECT_EQ(Offset(), glm::vec2(0.0f));
}

TEST_F(ScrollTextureTest, AfterBeingInactiveItStandsWhereTheClockStands) {
    MakeScroller(0.3f, 0.2f);
    StepSeconds(1);
    obj->SetActive(false);
    const glm::vec2 held = Offset();
    StepSeconds(1.5);
    EXPECT_EQ(Offset(), held);
    obj->SetActive(true);
    // The offset is written only in a frame, so one has to run after activation. U then jumps by
    // 0.3 x 1.52 s = 0.456, covering the inactive time as well.
    StepFrames(1);
    EXPECT_NEAR(Offset().x, Expected(0.3f, 0.2f).x, 1e-6f);
    EXPECT_NEAR(Offset().y, Expected(0.3f, 0.2f).y, 1e-6f);
}

TEST_F(ScrollTextureTest, OffsetStaysExactAfterHoursOfPlay) {
    struct Case {
        double t;
        float speed;
        float expected;
    };
    // The products are wrapped into [0, 1): 2.5 x -0.5 = -1.25 becomes 0.75, and 1000000.125 x 2 =
    // 2000000.25 becomes 0.25. A whole negative turn, 4 x -0.25 = -1, must give 0 and not 1.
    const Case cases[] = {
        {0.0, 0.7f, 0.0f},  {2.5, 0.5f, 0.25f},           {2.5, -0.5f, 0.75f},
        {36000.25, 1.0f, 0.25f}, {1e6 + 0.125, 2.0f, 0.25f}, {4.0, -0.25f, 0.0f},
    };
    for (const Case& c : cases) {
        float got = ScrollTexture::OffsetAt(c.t, c.speed, 0).x;
        EXPECT_NEAR(got, c.expected, 1e-4f) << "t " << c.t << " speed " << c.speed;
        EXPECT_GE(got, 0.0f);
        EXPECT_LT(got, 1.0f);
    }
    // Just below a whole turn rounds into the range, never onto 1.
    EXPECT_LT(ScrollTexture::OffsetAt(-1e-12, 1.0f, 0).x, 1.0f);
}

TEST_F(ScrollTextureTest, NoRendererOrNoMaterialIsSkippedQuietly) {
    Make("Bare")->AddComponent<ScrollTexture>()->scrollSpeedX = 1;
    // A renderer with an empty material list is a case of its own: the component is found, but
    // there is no slot 0 to write to.
    GameObject* empty = Make("NoSlots");
    empty->AddComponent<MeshRenderer>();
    empty->AddComponent<ScrollTexture>()->scrollSpeedX = 1;
    StepFrames(5);
    EXPECT_EQ(world->containedErrors(), 0);
    EXPECT_TRUE(log.errors.empty());
}

namespace {

class TurnMoveTest : public WorldTest {
protected:
    TurnMoveTest() { frameTime = 0.01; }

    // A new mover has zero speeds and works in its own space, so tests set only what they need.
    // `obj` follows the latest call, so a loop must destroy the old object before making another.
    Turn_Move* MakeMover(GameObject* parent = nullptr) {
        obj = Make("Fan", parent);
        return obj->AddComponent<Turn_Move>();
    }
    GameObject* obj = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the limit allows about half a degree of difference.
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-5f; }

}  // namespace

TEST_F(TurnMoveTest, DriftsAlongWorldOrOwnAxes) {
    // The object faces +X (yaw 90): its own forward is the world's +X.
    struct Case {
        bool world;
        glm::ivec3 move;
        glm::vec3 after1s;
    };
    // A yaw of 90 degrees takes the object's +Z to the world's +X and its +X to the world's -Z.
    // Own-space (3, -1, 0) therefore ends at (0, -1, -3), while Y is the same in both spaces.
    const Case cases[] = {
        {true, {0, 0, 2}, {0, 0, 2}},
        {false, {0, 0, 2}, {2, 0, 0}},
        {true, {3, -1, 0}, {3, -1, 0}},
        {false, {3, -1, 0}, {0, -1, -3}},
    };
    for (const Case& c : cases) {
        auto* tm = MakeMover();
        obj->transform.SetRotation(Transform::EulerToQuat({0, 90, 0}));
        tm->World = c.world;
        tm->MoveX = c.move.x, tm->MoveY = c.move.y, tm->MoveZ = c.move.z;
        StepSeconds(1);
        // The first frame runs Start then Update, so 1 s of frames is 100 updates of 0.01 s.
        ExpectNear(obj->transform.position(), c.after1s, 1e-3f, c.world ? "world" : "self");
        world->Destroy(obj);
        StepFrames(1);
    }
}

TEST_F(TurnMoveTest, TurnsAboutWorldOrOwnAxes) {
    // Tilted 90 degrees about X; 90 degrees a second about Y then differs by space.
    const glm::quat tilt = Transform::EulerToQuat({90, 0, 0});
    const glm::quat yaw90 = Transform::EulerToQuat({0, 90, 0});
    for (bool worldSpace : {true, false}) {
        auto* tm = MakeMover();
        obj->transform.SetRotation(tilt);
        tm->World = worldSpace;
        tm->TurnY = 90;
        StepSeconds(1);
        // A turn about a world axis multiplies from the left, a turn about the object's own axis
        // from the right. The turning axis stays fixed under its own rotation in both cases, so
        // the 100 small steps add up to a single 90 degree turn.
        const glm::quat expected = worldSpace ? yaw90 * tilt : tilt * yaw90;
        EXPECT_TRUE(SameRotation(obj->transform.rotation(), expected)) << (worldSpace ? "world" : "self");
        world->Destroy(obj);
        StepFrames(1);
    }
}

TEST_F(TurnMoveTest, OwnSpaceUnderATurnedParentFollowsTheObjectsAxes) {
    GameObject* parent = Make("Rig");
    parent->transform.SetRotation(Transform::EulerToQuat({0, 180, 0}));
    auto* tm = MakeMover(parent);
    tm->MoveZ = 1;
    StepSeconds(2);
    // The parent's half turn makes the object's forward the world's -Z, so 2 s at 1 unit a second
    // give -2. Switching to world space on the running mover then brings it back by +2.
    ExpectNear(obj->transform.position(), {0, 0, -2}, 1e-3f, "self");
    tm->World = true;
    StepSeconds(2);
    ExpectNear(obj->transform.position(), {0, 0, 0}, 1e-3f, "world");
}

TEST_F(TurnMoveTest, TurningWhileMovingTracesACircle) {
    // Rotate first, then translate along the new forward: 360 degrees a second at 1 unit a
    // second returns to the start after a full second and never strays further than 1/pi.
    auto* tm = MakeMover();
    tm->TurnY = 360;
    tm->MoveZ = 1;
    float farthest = 0;
    for (int f = 0; f < 100; ++f) {
        StepFrames(1);
        // The distance is taken from the start, which lies on the circle and not at its centre, so
        // the largest value is the diameter. One unit of circumference gives 1/pi, about 0.318.
        farthest = std::max(farthest, glm::length(obj->transform.position()));
    }
    ExpectNear(obj->transform.position(), {0, 0, 0}, 0.02f, "full circle");
    EXPECT_NEAR(farthest, 1.0f / 3.14159265f, 0.01f);
}

TEST_F(TurnMoveTest, GameTimeDrivesIt) {
    auto* tm = MakeMover();
    tm->MoveX = 1;
    world->time.timeScale = 0;
    StepSeconds(1);
    EXPECT_EQ(obj->transform.position(), glm::vec3(0.0f));
    world->time.timeScale = 0.5f;
    // The stepped second is unscaled time: at scale 0 it still ends, and at scale 0.5 it holds
    // half a second of game time, so x reaches 0.5.
    StepSeconds(1);
    EXPECT_NEAR(obj->transform.position().x, 0.5f, 1e-3f);
}

TEST_F(TurnMoveTest, StandsStillWhileInactiveAndGoesOnAfter) {
    auto* tm = MakeMover();
    tm->MoveY = 2;
    StepSeconds(1);
    obj->SetActive(false);
    StepSeconds(1);
    EXPECT_NEAR(obj->transform.position().y, 2.0f, 1e-3f);
    obj->SetActive(true);
    // Movement is added up frame by frame, so the inactive second is not made up for: y goes from
    // 2 to 4, not to 6.
    StepSeconds(1);
    EXPECT_NEAR(obj->transform.position().y, 4.0f, 1e-3f);
}
