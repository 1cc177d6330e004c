// The shipped chapters' dressing: every room has props and a lamp, props stay out of the way
// (no colliders but the blockers', which the navigation mesh keeps clear of), no prop is lit by
// more than the two lamps the cheap shader takes, and chapter 3's tubes stutter and recover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/ContentLibrary.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/monsters/LampFlicker.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Instantiates a chapter map in a test world and checks its props, lamps and colliders by
// geometry, without stepping a frame. Load builds the map, and the static helpers gather from it
// the dressing objects, point lights and world boxes that the parameterised tests compare. The
// flicker is covered in two further ways: a table of times and phases against the level function,
// and a run of chapter 3 that samples lamp intensities frame by frame.
class ChapterDressing : public testsupport::WorldTest, public ::testing::WithParamInterface<int> {
protected:
    // A missing or broken template records a failure with the content errors and yields null, so
    // each caller must assert on the result before using the map.
    GameObject* Load(int chapter) {
        ContentErrors errors;
        auto tmpl = world->Service<ContentLibrary>().GetTemplate("maps/Chapter" + std::to_string(chapter), errors);
        EXPECT_TRUE(tmpl) << errors.ToString();
        return tmpl ? world->Instantiate(*tmpl) : nullptr;
    }
    static std::vector<GameObject*> Dressings(GameObject* map) {
        std::vector<GameObject*> out;
        for (int i = 0; i < map->transform.childCount(); ++i) {
            GameObject* c = map->transform.GetChild(i)->gameObject();
            // A prefix match on direct children only: "DressingHall" would count, but a dressing
            // nested deeper would not.
            if (c->name.rfind("Dressing", 0) == 0) out.push_back(c);
        }
        return out;
    }
    static Bounds WorldBounds(MeshRenderer* r) {
        return LocalBoundsOf(r->mesh).Transformed(r->transform()->localToWorldMatrix());
    }
    /// Every point light of the map, switched on or not yet: a lamp a button lights counts too.
    static std::vector<Light*> Lamps(GameObject* map) {
        std::vector<Light*> out;
        for (Light* l : map->GetComponentsInChildren<Light>(true))
            if (l->type == Light::LightType::Point) out.push_back(l);
        return out;
    }
    static bool Reaches(const Light& l, const Bounds& b) {
        const glm::vec3 p = l.transform()->position();
        // Clamping the lamp's position to the box gives the box's nearest point, so d is the
        // shortest way to it. For a box from 0 to 1 on each axis and a lamp at (3, 0.5, 0.5), d is
        // (-2, 0, 0); its squared length 4 is not below 2 * 2, so a range of 2 just misses. A lamp
        // inside the box gives zero.
        const glm::vec3 d = glm::clamp(p, b.min(), b.max()) - p;
        return glm::dot(d, d) < l.range * l.range;
    }
};

TEST_P(ChapterDressing, EveryRoomHasPropsAndALamp) {
    GameObject* map = Load(GetParam());
    ASSERT_TRUE(map);
    const std::vector<Light*> lamps = Lamps(map);
    std::vector<MeshRenderer*> props;
    for (GameObject* d : Dressings(map))
        for (MeshRenderer* r : d->GetComponentsInChildren<MeshRenderer>(true)) props.push_back(r);
    int rooms = 0;
    for (MeshRenderer* floor : map->FindChild("Geometry")->GetComponentsInChildren<MeshRenderer>(true)) {
        if (floor->gameObject()->name.rfind("Floor", 0) != 0) continue;
        ++rooms;
        const Bounds f = WorldBounds(floor);
        // Height is ignored, so a ceiling lamp counts for the floor beneath it. Edges are
        // inclusive: a point on the border of two floors counts for both.
        const auto over = [&](const glm::vec3& p) {
            return p.x >= f.min().x && p.x <= f.max().x && p.z >= f.min().z && p.z <= f.max().z;
        };
        int dressed = 0, lit = 0;
        // Each renderer adds 0 or 1 by the centre of its box, so a prop made of several meshes
        // counts once per mesh.
        for (MeshRenderer* r : props) dressed += over(WorldBounds(r).center);
        for (Light* l : lamps) lit += over(l->transform()->position());
        EXPECT_GE(dressed, 5) << floor->gameObject()->path() << " is bare";
        EXPECT_GE(lit, 1) << floor->gameObject()->path() << " has no lamp";
    }
    // Also keeps the loop from passing on nothing if the floors are renamed.
    EXPECT_GT(rooms, 6);
}

TEST_P(ChapterDressing, PropsBlockOnlyThroughSolidBoxesTheMeshKeepsClearOf) {
    GameObject* map = Load(GetParam());
    ASSERT_TRUE(map);
    int blockers = 0;
    for (GameObject* d : Dressings(map))
        for (Collider* c : d->GetComponentsInChildren<Collider>(true)) {
            const std::string path = c->gameObject()->path();
            EXPECT_EQ(c->gameObject()->name, "Block") << path << ": a prop with a collider that is not its blocker";
            EXPECT_FALSE(c->isTrigger) << path;
            EXPECT_TRUE(c->navigationStatic) << path << ": monsters and the player's path would plan through it";
            ++blockers;
        }
    // Chapters 1 and 3 may have no blockers at all; only chapter 2 must have some.
    if (GetParam() == 2) {
        EXPECT_GT(blockers, 0) << "the boilers and tanks of chapter 2 block";
    }
}

TEST_P(ChapterDressing, NoPropIsReachedByMoreThanTwoLamps) {
    GameObject* map = Load(GetParam());
    ASSERT_TRUE(map);
    const std::vector<Light*> lamps = Lamps(map);
    for (GameObject* d : Dressings(map))
        for (MeshRenderer* r : d->GetComponentsInChildren<MeshRenderer>(true)) {
            const Bounds b = WorldBounds(r);
            std::string reaching;
            int n = 0;
            // Counts by range alone, so a lamp behind a wall still uses up one of the two places.
            for (Light* l : lamps)
                if (Reaches(*l, b)) ++n, reaching += " " + l->gameObject()->path();
            EXPECT_LE(n, 2) << r->gameObject()->path() << " is lit by" << reaching;
        }
}

// The values become the map names Chapter1 to Chapter3, so a new chapter goes untested until its
// number is added.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterDressing, ::testing::Values(1, 2, 3));

TEST(LampFlickerLevel, HoldsSteadyBetweenStuttersAndDipsInsideThem) {
    // The phase is added to the time and the rhythm repeats every 5.3 s: 4.33 + 1.0 = 5.33 lies
    // 0.03 into the next cycle, hence 0.2 as at 0.03.
    struct Case {
        double t;
        float phase;
        float level;
    } cases[] = {
        {0.03, 0, 0.2f}, {0.1, 0, 1.0f}, {0.3, 0, 0.05f}, {2.0, 0, 1.0f},
        {5.3 + 0.03, 0, 0.2f},  // the next cycle
        {1.03, 1.0f, 1.0f}, {4.33, 1.0f, 0.2f},  // a later rhythm stutters at another time
        {-0.02, 0.04f, 0.2f},  // a time before the phase wraps into the cycle
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(game::LampFlicker::Level(c.t, c.phase), c.level) << c.t << " " << c.phase;
}

// Reuses the helpers under plain TEST_F, where there is no parameter: GetParam must not be called
// here.
class Chapter3Tubes : public ChapterDressing {};

TEST_F(Chapter3Tubes, StutterAndComeBackSteadyWhenTheMapIsHidden) {
    GameObject* map = Load(3);
    ASSERT_TRUE(map);
    map->SetActive(true);
    Light* start = map->FindChild("Lamps")->FindChild("Start")->GetComponent<Light>();
    Light* gate = map->FindChild("Lamps")->FindChild("GateOpen")->GetComponent<Light>();
    ASSERT_TRUE(start && gate && start->gameObject()->GetComponent<game::LampFlicker>());
    gate->gameObject()->SetActive(true);
    frameTime = 0.01;
    StepFrames(1);
    // The tube's full level is written out because a reading could fall inside a stutter; it must
    // match the intensity set in the map.
    const float steady = 2.0f, gateSteady = gate->intensity;
    float lowest = steady, gateLowest = gateSteady;
    // 600 frames of 0.01 s make 6 s, longer than one 5.3 s cycle, so a stutter falls inside
    // whatever the phase.
    for (int i = 0; i < 600; ++i) {
        StepFrames(1);
        lowest = std::min(lowest, start->intensity);
        gateLowest = std::min(gateLowest, gate->intensity);
        EXPECT_LE(start->intensity, steady + 1e-5f);
    }
    EXPECT_LT(lowest, 0.5f * steady) << "six seconds without a stutter";
    EXPECT_FLOAT_EQ(gateLowest, gateSteady) << "the light over the opened gate holds steady";
    // Hidden mid-stutter (a loss hides the map), the tube is whole again.
    while (start->intensity >= steady - 1e-5f) StepFrames(1);
    // No frame is stepped before the next check, so the deactivation itself has to restore the
    // intensity.
    map->SetActive(false);
    EXPECT_FLOAT_EQ(start->intensity, steady);
    map->SetActive(true);
    StepFrames(1);
    // Only the ceiling is checked, as the tube may be stuttering on its first frame back.
    EXPECT_LE(start->intensity, steady + 1e-5f);
}

}  // namespace
