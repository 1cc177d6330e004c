// Trigger volumes: enter, stay once per physics step, exit, for colliders of moving bodies.
#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physicstest;

namespace {
class TriggerTest : public PhysicsTest {
protected:
    // A 2 x 2 x 2 volume at the origin with a recorder.
    BoxCollider* Volume(const std::string& name = "Volume", glm::vec3 at = {0, 0, 0}) {
        BoxCollider* box = Box(name, at, {2, 2, 2}, /*trigger=*/true);
        box->gameObject()->AddComponent<Recorder>();
        return box;
    }
    // Events of one receiver, "Enter:Other" ...
    static std::vector<std::string> Of(const std::string& receiver) {
        std::vector<std::string> out;
        for (const auto& e : Recorder::Events())
            if (e.text.rfind(receiver + ":", 0) == 0) out.push_back(e.text.substr(receiver.size() + 1));
        return out;
    }
};
}  // namespace

TEST_F(TriggerTest, MoverWalkingThroughGetsOneEnterAStayEveryStepThenOneExit) {
    Volume();
    // 5 units/s = 0.1 per step; the sphere (r 0.5) overlaps while its centre is within 1.5.
    GameObject* mover = Mover("Mover", {-3, 0, 0}, {5, 0, 0});
    mover->AddComponent<Recorder>();
    frameTime = 0.05;  // 2 or 3 physics steps per frame: stays still count once per step
    StepSeconds(1.4);

    std::vector<Recorder::Event> volume;
    for (const auto& e : Recorder::Events())
        if (e.text.rfind("Volume:", 0) == 0) volume.push_back(e);
    ASSERT_GE(volume.size(), 3u);
    EXPECT_EQ(volume.front().text, "Volume:Enter:Mover");
    EXPECT_EQ(volume.back().text, "Volume:Exit:Mover");
    for (size_t i = 1; i + 1 < volume.size(); ++i) {
        EXPECT_EQ(volume[i].text, "Volume:Stay:Mover");
        EXPECT_EQ(volume[i].step, volume[i - 1].step + 1) << "one stay per step, no gaps";
    }
    EXPECT_EQ(volume.back().step, volume[volume.size() - 2].step + 1);
    // Overlap from x > -1.5 to x < 1.5: 30 steps of 0.1, give or take the contact margin.
    EXPECT_NEAR(static_cast<double>(volume.size() - 1), 30.0, 2.0);
    // The mover hears of the volume too.
    EXPECT_EQ(Of("Mover").front(), "Enter:Volume");
    EXPECT_EQ(Of("Mover").back(), "Exit:Volume");
}

TEST_F(TriggerTest, OnlyMovingBodiesAreReportedAndNeverTheTriggersOwnBody) {
    Volume();
    Box("StaticCrate", {0, 0, 0}, {1, 1, 1});                                   // static: ignored
    Box("OtherVolume", {0.5f, 0, 0}, {1, 1, 1}, /*trigger=*/true);               // trigger: ignored
    GameObject* walker = Mover("Walker", {0, 0, 0}, {0, 0, 0});                  // a path-agent-like body
    world->SuspendActivation();
    GameObject* child = Make("Hand", walker);                                    // child collider of the body
    child->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    GameObject* sensor = Make("Sensor", walker);                                 // the body's own trigger
    auto* own = sensor->AddComponent<SphereCollider>();
    own->isTrigger = true;
    own->radius = 2;
    sensor->AddComponent<Recorder>();
    world->ResumeActivation();
    StepFrames(2);

    std::vector<std::string> got = Of("Volume");
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Enter:Hand", "Enter:Walker", "Stay:Hand", "Stay:Walker"}));
    // The walker's own sensor sees neither the walker nor its hand, nor the static crate.
    EXPECT_TRUE(Of("Sensor").empty());
}

TEST_F(TriggerTest, EnablingOrActivatingAnOverlappingTriggerReportsAnEnterOnTheNextStep) {
    BoxCollider* volume = Volume();
    Mover("Mover", {0, 0, 0}, {0, 0, 0});
    StepFrames(2);
    EXPECT_EQ(Of("Volume"), (std::vector<std::string>{"Enter:Mover", "Stay:Mover"}));

    Recorder::Events().clear();
    volume->SetEnabled(false);
    volume->SetEnabled(true);  // off and on between two steps still re-arms it
    StepFrames(1);
    EXPECT_EQ(Of("Volume"), (std::vector<std::string>{"Exit:Mover", "Enter:Mover"}));

    Recorder::Events().clear();
    volume->gameObject()->SetActive(false);
    StepFrames(2);  // the exit goes to the mover only: the volume's recorder is inactive
    EXPECT_TRUE(Of("Volume").empty());
    volume->gameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(Of("Volume"), (std::vector<std::string>{"Enter:Mover"}));
}

TEST_F(TriggerTest, AVolumeThatRemovesItselfOnEntryFiresOnceEvenWhenTwoEnterTogether) {
    // Two movers enter in the same step; the first enter destroys the volume (a revive point)
    // or deactivates it (the usual one-shot): the second enter must not be heard.
    BoxCollider* spawn = Volume("Spawn");
    BoxCollider* once = Volume("Once", {10, 0, 0});
    spawn->GetComponent<Recorder>()->onEvent = [](Recorder& r, const std::string& kind) {
        if (kind == "Enter") r.world().Destroy(r.gameObject());
    };
    once->GetComponent<Recorder>()->onEvent = [](Recorder& r, const std::string& kind) {
        if (kind == "Enter") r.gameObject()->SetActive(false);
    };
    for (float x : {-0.2f, 0.2f, 9.8f, 10.2f}) Mover("M" + std::to_string(static_cast<int>(x * 10)), {x, 0, 0}, {0, 0, 0});
    StepFrames(4);
    EXPECT_EQ(Of("Spawn").size(), 1u);
    EXPECT_EQ(Of("Once").size(), 1u);
    EXPECT_EQ(world->Find("Spawn"), nullptr);
    EXPECT_EQ(world->containedErrors(), 0);
}

TEST_F(TriggerTest, AMoverDestroyedByItsOwnEnterIsHeardOfOnlyOnceMore) {
    Volume("First");
    Volume("Second", {0.5f, 0, 0});
    GameObject* doomed = Mover("Doomed", {0.25f, 0, 0}, {0, 0, 0});
    doomed->AddComponent<Recorder>()->onEvent = [](Recorder& r, const std::string&) { r.world().Destroy(r.gameObject()); };
    StepFrames(3);
    // Whichever volume was told first; the other pair was dropped once Doomed was doomed.
    std::vector<std::string> first = Of("First"), second = Of("Second");
    std::vector<std::string> heard = first.empty() ? second : first;
    EXPECT_TRUE(first.empty() != second.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"Enter:Doomed", "Exit:(gone)"}));
    EXPECT_EQ(Of("Doomed").size(), 1u);
    EXPECT_EQ(world->containedErrors(), 0);
}

TEST_F(TriggerTest, ExitNamesTheObjectOfAColliderThatIsAlreadyGone) {
    Volume();
    GameObject* mover = Mover("Mover", {0, 0, 0}, {0, 0, 0});
    StepFrames(1);
    Handle moverHandle = mover->handle();
    world->Destroy(mover);
    StepFrames(2);
    EXPECT_EQ(Of("Volume"), (std::vector<std::string>{"Enter:Mover", "Exit:(gone)"}));
    EXPECT_EQ(world->ResolveObject(moverHandle), nullptr);
}

TEST_F(TriggerTest, LayersThatIgnoreEachOtherDoNotTrigger) {
    const int player = LayerMask::NameToLayer("Player");
    Volume();
    GameObject* mover = Mover("Mover", {0, 0, 0}, {0, 0, 0});
    mover->layer = player;
    Physics::IgnoreLayerCollision(0, player);
    StepFrames(2);
    EXPECT_TRUE(Of("Volume").empty());
    Physics::IgnoreLayerCollision(0, player, false);
    StepFrames(1);
    EXPECT_EQ(Of("Volume"), (std::vector<std::string>{"Enter:Mover"}));
}

TEST_F(TriggerTest, AVolumeSwitchedOffByAnotherCallbackInTheSameStepHearsNeitherEnterNorExit) {
    BoxCollider* first = Volume("First");
    BoxCollider* second = Volume("Second");  // created later, so told later in the step
    Mover("Mover", {0, 0, 0}, {0, 0, 0});
    first->GetComponent<Recorder>()->onEvent = [second](Recorder&, const std::string& kind) {
        if (kind == "Enter") second->SetEnabled(false);
    };
    StepFrames(3);
    EXPECT_EQ(Of("First"), (std::vector<std::string>{"Enter:Mover", "Stay:Mover", "Stay:Mover"}));
    EXPECT_TRUE(Of("Second").empty());
}

TEST_F(TriggerTest, ASolidColliderTurnedIntoATriggerStartsReporting) {
    // The snail's body becomes a trigger for its lunge.
    const int interactive = LayerMask::NameToLayer("Interactive");
    BoxCollider* body = Box("Body", {0, 0, 0}, {2, 2, 2}, false, interactive);
    body->gameObject()->AddComponent<Recorder>();
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 10, 1 << interactive));
    Mover("Mover", {0, 0, 0}, {0, 0, 0});
    StepFrames(2);
    EXPECT_TRUE(Recorder::Events().empty());
    body->isTrigger = true;
    body->Changed();
    StepFrames(1);
    EXPECT_EQ(Of("Body"), (std::vector<std::string>{"Enter:Mover"}));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 10, 1 << interactive, hit)) << "no longer solid";
    body->isTrigger = false;
    body->Changed();
    StepFrames(1);
    EXPECT_EQ(Of("Body"), (std::vector<std::string>{"Enter:Mover", "Exit:Mover"}));
}
