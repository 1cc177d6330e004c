/*
 * Takes one probe from creation through two frames; FixedUpdate first appears in the second, after
 * Start has run.
 */
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

TEST_F(WorldTest, SmokeCreatesAndUpdates) {
    ProbeEvents().clear();
    GameObject* a = Make("A");
    a->AddComponent<Probe>();
    StepFrames(2);
    EXPECT_EQ(ProbeEvents(), (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:FixedUpdate", "A:Update"})) ;
}
