/*
 * Steps worlds with chosen frame lengths and checks the physics steps, clock times and scene
 * objects that result. Physics follows accumulated game time, which is frame time multiplied by
 * timeScale, so one game second gives 50 steps at both 30 and 60 frames a second; long frames run
 * into a cap. The scene test reads the event list that probes share, so it clears that list before
 * the frame it examines.
 */
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

namespace {
class StepCounter : public Component {
    SH_COMPONENT(StepCounter)
public:
    int fixed = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Inside FixedUpdate, Time::deltaTime() gives the fixed step of 0.02 and not the length of
        // the frame.
        lastFixedDelta = Time::deltaTime();
    }
};
}  // namespace

using FrameLoopTest = WorldTest;

TEST_F(FrameLoopTest, PhysicsStepsFollowGameTimeNotFrameRate) {
    struct Case {
        double frameTime;
        float timeScale;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.0 / 60, 1, 61, 50},   // one second after the starting frame: 50 steps of 0.02
        {1.0 / 30, 1, 31, 50},
        {0.02, 1, 11, 10},
        {0.02, 0.5f, 21, 10},    // half speed: half the steps
        {0.02, 0, 20, 0},        // paused
        {0.25, 1, 3, 16},        // stalls: at most 8 steps a frame, the rest is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frameTime << " scale " << c.timeScale);
        World w;
        auto* counter = w.CreateObject("C")->AddComponent<StepCounter>();
        w.time.timeScale = c.timeScale;
        // The counter gets no FixedUpdate in its first frame, as Start has to come first. With
        // 0.25 frames, 12 steps would be due but 8 run, so frames two and three give 16.
        for (int i = 0; i < c.frames; ++i) w.Step(c.frameTime);
        EXPECT_EQ(counter->fixed, c.expectedSteps);
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.02f);
        }
    }
}

TEST_F(FrameLoopTest, ClocksScaleGameTimeButNotRealTime) {
    world->time.timeScale = 0.5f;
    frameTime = 0.1;
    StepFrames(10);
    EXPECT_NEAR(world->time.time, 0.5, 1e-6);
    EXPECT_NEAR(world->time.realtimeSinceStartup, 1.0, 1e-6);
    EXPECT_EQ(world->time.frameCount, 10);
    EXPECT_NEAR(world->time.deltaTime, 0.05f, 1e-6);
}

TEST_F(FrameLoopTest, SceneLoadKeepsSurvivorsAndRebuilds) {
    int builds = 0;
    world->SetScenes({[&](World& w) {
                          ++builds;
                          w.CreateObject("Loading")->AddComponent<Probe>();
                      },
                      [&](World& w) { w.CreateObject("Game")->AddComponent<Probe>(); }});
    world->LoadSceneNow(0);
    GameObject* keeper = Make("Audio");
    keeper->AddComponent<Probe>();
    world->DontDestroyOnLoad(keeper);
    Ref<GameObject> keep(keeper);
    StepFrames(1);
    ProbeEvents().clear();
    world->LoadScene(1);
    EXPECT_NE(world->Find("Loading"), nullptr);  // loads at the end of the frame
    StepFrames(1);
    EXPECT_EQ(world->Find("Loading"), nullptr);
    EXPECT_NE(world->Find("Game"), nullptr);
    EXPECT_TRUE(keep);
    EXPECT_EQ(world->activeSceneIndex(), 1);
    // How many physics steps fall into the frame depends on its length, so they are removed to
    // compare only the order of the rest.
    std::erase_if(ProbeEvents(), [](const std::string& e) { return e.ends_with("FixedUpdate"); });
    // The old scene is torn down before the new one is built. The kept object gets no OnDisable,
    // and Game has to wait a frame for Start.
    EXPECT_EQ(ProbeEvents(), (std::vector<std::string>{"Loading:Update", "Audio:Update", "Loading:OnDisable",
                                                       "Loading:OnDestroy", "Game:Awake", "Game:OnEnable"}));
    world->LoadSceneNow(7);
    EXPECT_TRUE(log.Contains("no scene with build index 7"));
    // Still 1: neither the switch nor the bad index built scene 0 again.
    EXPECT_EQ(builds, 1);
}
