#pragma once
// Motion a monster's rigid segments make on top of its clips (which move the body as a whole):
// breathing (the torso swells, the head rises and the jaw opens with it), twitches (the head
// or an arm snaps to a small random turn and eases back, at random intervals from its own
// seeded source) and foot planting for walkers (each leg aims at a foot that stays put on the
// floor until the body has moved a step past it, then swings to a point ahead; the arms swing
// against the legs). Every segment is optional. A monster out of the main camera's view or
// farther than activeDistance is left as it is and costs one distance test.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

class MonsterMotion : public engine::Component {
    SH_COMPONENT(MonsterMotion)
public:
    engine::Ref<engine::Transform> torso, head, jaw, armL, armR, legL, legR;
    /// Breaths per second and how much the torso swells (share of its size).
    float breathRate = 0.3f;
    float breathDepth = 0.03f;
    /// Largest jaw opening in degrees, reached at the top of a breath.
    float jawAngle = 6;
    /// Mean seconds between twitches (0: none) and their largest turn in degrees.
    float twitchEvery = 2.5f;
    float twitchAngle = 14;
    /// A planted foot steps once the body is this far (metres) past it; 0 keeps the legs still.
    float stride = 0.5f;
    /// Seconds a step swings, and how high the foot lifts.
    float stepTime = 0.3f;
    float stepHeight = 0.12f;
    /// Largest angle a leg turns away from its rest to reach its foot.
    float maxLegAngle = 35;
    /// Farther from the main camera than this, nothing moves.
    float activeDistance = 30;
    /// Mixed into the twitch source, so two monsters of one piece twitch apart.
    int32_t seed = 0;

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    /// Whether a body at `position` (bounding radius `radius`) gets its motion this frame.
    bool InView(const glm::vec3& position, float radius) const;
    /// Seconds of motion run so far (for tests: zero while culled).
    float movedTime() const { return movedTime_; }

private:
    struct Rest {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
    };
    struct Leg {
        glm::vec3 foot{0.0f};      // the rest foot, in the leg's parent space
        glm::vec3 planted{0.0f};   // world
        glm::vec3 from{0.0f}, to{0.0f};  // world, while swinging
        float swing = -1;          // 0..1 while swinging, else negative
        float pitch = 0;           // radians forward, for the arms
        bool placed = false;
    };

    void Breathe(float phase);
    void Twitch(float dt);
    void Walk(float dt, Leg& leg, engine::Transform* t, const Rest& rest, bool otherSwinging);
    static Rest RestOf(const engine::Transform* t);
    static glm::vec3 FootOf(const engine::Transform* t);

    Rest rest_[7];
    Leg legs_[2];
    engine::Random random_{1};
    float time_ = 0;
    float movedTime_ = 0;
    float nextTwitch_ = 0;
    float twitchAge_ = 10;
    int twitchTarget_ = 0;  // 0 head, 1 left arm, 2 right arm
    glm::quat twitch_{1, 0, 0, 0};
    bool started_ = false;
};

}  // namespace game
