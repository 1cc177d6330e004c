// The kill sequences' camera shake: it moves the view for its time, then leaves it where it was.
#include <glm/gtc/quaternion.hpp>

#include "game/player/CameraShake.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;

namespace {
class CameraShakeTest : public testsupport::WorldTest {};
// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling. The absolute value makes q and -q, which are the same rotation, compare as 0 degrees.
// The cap at 1 matters because rounding can push the product slightly over, where acos gives NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
}  // namespace

TEST_F(CameraShakeTest, ShakesTheViewForItsTimeAndReturnsIt) {
    GameObject* cam = Make("KillCamera");
    const glm::quat rest = Transform::EulerToQuat({10, 40, 0});
    cam->transform.SetLocalRotation(rest);
    auto* shake = Make("Monster")->AddComponent<CameraShake>();
    shake->shake = &cam->transform;
    shake->timeShake = 1.5f;
    shake->ShakeCamera();
    float largest = 0;
    // Sampling stops at about 1.4, inside the 1.5 of timeShake; the further 0.3 below then carries
    // the clock past the end.
    while (world->time.time < 1.4) {
        StepFrames(1);
        largest = std::max(largest, AngleBetween(cam->transform.localRotation(), rest));
    }
    EXPECT_GT(largest, 2.0f) << "the view shook";
    EXPECT_LT(largest, 3 * shake->vibration) << "within its strength on each axis";
    StepSeconds(0.3);
    EXPECT_LT(AngleBetween(cam->transform.localRotation(), rest), 1e-3f) << "back where it was";

    shake->shake = nullptr;
    shake->ShakeCamera();  // nothing to shake: nothing happens
    StepFrames(2);
    EXPECT_EQ(world->containedErrors(), 0);
}
