// The monsters' own motion on their shipped pieces: every mesh the content names was made by
// the build, breathing and twitches run only while the monster is in view, planted feet stay on
// the floor while the body walks past them, and a monster moved across the map (a revive, a map
// reset) plants its feet afresh instead of reaching back for the old spot.
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/data/ContentLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/monsters/MonsterMotion.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;

namespace {

class MonsterMotionTest : public testsupport::WorldTest {
protected:
    // The piece at the origin facing +Z, and the main camera `distance` in front of it.
    GameObject* Build(const char* piece, const char* root, float cameraYaw = 180, float distance = 6) {
        const std::string scene = std::string(R"({"objects": [{"include": ")") + piece +
                                  R"("}, {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 2, )" +
                                  std::to_string(distance) + R"(], "rotation": [0, )" + std::to_string(cameraYaw) +
                                  R"(, 0]}, "components": [{"type": "Camera"}]}]})";
        ContentErrors errors;
        EXPECT_TRUE(world->Service<ContentLibrary>().BuildSceneFromBytes(scene, "motion-test.json", errors))
            << errors.ToString();
        StepFrames(1);
        return world->Find(root);
    }
    Transform* Part(const char* path) {
        GameObject* go = world->Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? &go->transform : nullptr;
    }
    // The lowest middle of a leg's mesh, in the world: where the foot touches the floor.
    static glm::vec3 FootOf(Transform* leg) {
        const Bounds b = leg->gameObject()->GetComponent<MeshRenderer>()->localBounds();
        return leg->TransformPoint({b.center.x, b.min().y, b.center.z});
    }
};

TEST_F(MonsterMotionTest, EveryMeshTheContentNamesWasMadeByTheBuild) {
    ContentErrors errors;
    ContentLibrary& lib = world->Service<ContentLibrary>();
    int meshes = 0;
    for (const auto& [kind, name] : lib.AssetRecipes(errors)) {
        if (kind != Mesh::Kind) continue;
        ++meshes;
        AssetRef<Mesh> m = lib.GetAsset<Mesh>(name, errors);
        ASSERT_TRUE(m) << name << errors.ToString();
        EXPECT_TRUE(m->loadedFromFile()) << name << " stands in as a box: is it in tools/meshes?";
        EXPECT_GT(m->geometry().whole.count, 300u) << name;
    }
    EXPECT_GT(meshes, 30);
}

TEST_F(MonsterMotionTest, BreathesAndTwitchesOnlyWhileInView) {
    GameObject* thudra = Build("pieces/Thudra", "Thudra", /*cameraYaw=*/0);  // looking away
    ASSERT_NE(thudra, nullptr);
    auto* motion = world->Find("Thudra/Body")->GetComponent<MonsterMotion>();
    ASSERT_NE(motion, nullptr);
    Transform* torso = Part("Thudra/Body/Torso");
    Transform* head = Part("Thudra/Body/Head");
    const glm::vec3 restScale = torso->localScale();
    const glm::quat restHead = head->localRotation();
    StepSeconds(4);
    EXPECT_EQ(motion->movedTime(), 0.0f) << "behind the camera it costs nothing";
    EXPECT_EQ(torso->localScale(), restScale);

    world->Find("Cam")->transform.SetRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
    float widest = 0, turned = 0;
    for (int i = 0; i < 360; ++i) {
        StepFrames(1);
        widest = std::max(widest, std::abs(torso->localScale().x / restScale.x - 1));
        turned = std::max(turned, glm::degrees(glm::angle(head->localRotation() * glm::inverse(restHead))));
    }
    EXPECT_GT(motion->movedTime(), 5.9f);
    EXPECT_GT(widest, 0.02f) << "the chest swells";
    EXPECT_LT(widest, 0.05f);
    EXPECT_GT(turned, 2.0f) << "the head twitched in six seconds";
    EXPECT_LT(turned, motion->twitchAngle * 1.5f);

    // Far away counts as out of view too.
    world->Find("Cam")->transform.SetPosition({0, 2, 80});
    const float before = motion->movedTime();
    StepSeconds(1);
    EXPECT_EQ(motion->movedTime(), before);
}

TEST_F(MonsterMotionTest, PlantedFeetStayPutWhileTheBodyWalksAndSteppingKeepsUp) {
    GameObject* monster = Build("pieces/Monster", "Monster", 180, 8);
    ASSERT_NE(monster, nullptr);
    Transform* legL = Part("Monster/Body/Blue/LegL");
    Transform* legR = Part("Monster/Body/Blue/LegR");
    auto* motion = world->Find("Monster/Body/Blue")->GetComponent<MonsterMotion>();
    // Walk the body towards the camera at 1.5 m/s, the way its agent would carry it.
    int still = 0, frames = 0, steps = 0;
    glm::vec3 lastL = FootOf(legL);
    bool wasMoving = false;
    for (int i = 0; i < 180; ++i) {
        monster->transform.SetPosition(monster->transform.position() + glm::vec3(0, 0, 1.5f * static_cast<float>(frameTime)));
        StepFrames(1);
        const glm::vec3 footL = FootOf(legL);
        const float moved = glm::length(glm::vec2(footL.x - lastL.x, footL.z - lastL.z));
        const bool moving = moved > 0.25f * 1.5f * static_cast<float>(frameTime);
        still += !moving;
        steps += moving && !wasMoving;
        wasMoving = moving;
        ++frames;
        lastL = footL;
        for (Transform* leg : {legL, legR})
            EXPECT_LE(glm::degrees(glm::angle(leg->localRotation())), motion->maxLegAngle + 0.5f);
    }
    EXPECT_GT(still, frames / 3) << "a planted foot stays where it is while the body passes it";
    EXPECT_GE(steps, 3) << "and steps to catch up";
    // The body is never left far behind by its feet.
    EXPECT_LT(glm::length(glm::vec2(FootOf(legL).x, FootOf(legL).z - monster->transform.position().z)), 0.9f);
}

TEST_F(MonsterMotionTest, AMonsterPutBackAcrossTheMapPlantsItsFeetWhereItStands) {
    GameObject* monster = Build("pieces/Monster", "Monster", 180, 8);
    ASSERT_NE(monster, nullptr);
    Transform* legL = Part("Monster/Body/Blue/LegL");
    StepFrames(10);
    // A revive puts the monster back at its start: far from where its feet were planted.
    world->Find("Cam")->transform.SetPosition({0, 2, 28});
    monster->transform.SetPosition({0, 0, 20});
    StepFrames(1);
    EXPECT_LT(glm::degrees(glm::angle(legL->localRotation())), 1.0f);
    // Hidden and shown again (a map reset) the same.
    monster->SetActive(false);
    monster->transform.SetPosition({0.6f, 0, 20.4f});
    monster->SetActive(true);
    StepFrames(1);
    EXPECT_LT(glm::degrees(glm::angle(legL->localRotation())), 1.0f);
}

}  // namespace
