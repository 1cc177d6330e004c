// Hook order on creation, activation, deactivation and destruction.
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;
using Events = std::vector<std::string>;

namespace {
class LifecycleTest : public WorldTest {
protected:
    // One physics step per frame keeps the expected sequences readable.
    LifecycleTest() { frameTime = 0.02; }
    // With no label the events carry the object's name. A label has to be in place before
    // activation resumes, since Awake and OnEnable are recorded at once on an active object.
    Probe* ProbeOn(GameObject* go, std::string label = {}) {
        world->SuspendActivation();  // so the label is set before Awake
        auto* p = go->AddComponent<Probe>();
        p->label = std::move(label);
        world->ResumeActivation();
        return p;
    }
    // Emptying the shared list here means each check sees only the events since the previous Take.
    Events Take() {
        Events e = ProbeEvents();
        ProbeEvents().clear();
        return e;
    }
};
}  // namespace

TEST_F(LifecycleTest, ActiveObjectGetsAwakeEnableThenStartBeforeFirstUpdate) {
    ProbeOn(Make("A"));
    EXPECT_EQ(Take(), (Events{"A:Awake", "A:OnEnable"}));
    StepFrames(1);  // a physics step is due, but FixedUpdate waits for Start
    EXPECT_EQ(Take(), (Events{"A:Start", "A:Update"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (Events{"A:FixedUpdate", "A:Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWaitsForItsFirstActivation) {
    GameObject* a = Make("A", nullptr, false);
    ProbeOn(a);
    StepFrames(3);
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    EXPECT_EQ(Take(), (Events{"A:Awake", "A:OnEnable"}));
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(Take(), (Events{"A:OnDisable", "A:OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, ActivationWalksParentBeforeChildrenAndComponentsInOrder) {
    world->SuspendActivation();
    GameObject* root = Make("R");
    ProbeOn(root, "R1");
    ProbeOn(root, "R2");
    GameObject* c1 = Make("C1", root);
    ProbeOn(c1);
    ProbeOn(Make("G", c1));
    ProbeOn(Make("C2", root));
    // The tree is built while activation is suspended, so this call wakes it in one walk. The walk
    // goes depth first, G before C2, and each component gets Awake and OnEnable together before
    // the next one wakes.
    world->ResumeActivation();
    EXPECT_EQ(Take(), (Events{"R1:Awake", "R1:OnEnable", "R2:Awake", "R2:OnEnable", "C1:Awake", "C1:OnEnable",
                              "G:Awake", "G:OnEnable", "C2:Awake", "C2:OnEnable"}));
    root->SetActive(false);
    EXPECT_EQ(Take(), (Events{"R1:OnDisable", "R2:OnDisable", "C1:OnDisable", "G:OnDisable", "C2:OnDisable"}));
}

TEST_F(LifecycleTest, InactiveChildStaysAsleepWhenParentActivates) {
    GameObject* root = Make("R", nullptr, false);
    ProbeOn(root);
    GameObject* child = Make("C", root, false);
    ProbeOn(child);
    root->SetActive(true);
    EXPECT_EQ(Take(), (Events{"R:Awake", "R:OnEnable"}));
    child->SetActive(true);
    EXPECT_EQ(Take(), (Events{"C:Awake", "C:OnEnable"}));
    child->SetActive(true);  // the state it already has: nothing runs
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DisabledComponentAwakensButIsNotEnabledOrStarted) {
    GameObject* a = Make("A", nullptr, false);
    Probe* p = ProbeOn(a);
    // Disabling holds back OnEnable and Start but not Awake. Once enabled, the component starts in
    // the next frame and misses that frame's physics step, which comes before Start.
    p->SetEnabled(false);
    a->SetActive(true);
    StepFrames(2);
    EXPECT_EQ(Take(), (Events{"A:Awake"}));
    p->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Take(), (Events{"A:OnEnable", "A:Start", "A:Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameChildrenFirst) {
    GameObject* root = Make("R");
    ProbeOn(root);
    ProbeOn(Make("C", root));
    StepFrames(1);
    Take();
    Ref<GameObject> ref(root);
    Probe* killer = ProbeOn(Make("K"));
    killer->onHook = [&](Probe&, const char* hook) {
        // The Ref turns empty once R is gone, so a later Update would not call Destroy again.
        if (std::string(hook) == "Update" && ref) world->Destroy(ref.get());
    };
    Take();
    StepFrames(1);  // K updates after R and C: they still update this frame
    // K joined after the first frame, so it has Start here and no FixedUpdate. Removal takes C
    // before R, unlike activation, and each object finishes OnDisable and OnDestroy before the
    // next.
    EXPECT_EQ(Take(), (Events{"R:FixedUpdate", "C:FixedUpdate", "K:Start", "R:Update", "C:Update", "K:Update",
                              "C:OnDisable", "C:OnDestroy", "R:OnDisable", "R:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world->Find("R"), nullptr);
}

TEST_F(LifecycleTest, DestroyedObjectGetsNoFurtherUpdateThatFrame) {
    GameObject* victim = Make("V");
    Probe* killer = ProbeOn(Make("K"));
    ProbeOn(victim);  // created after K, so it updates after K
    StepFrames(1);
    Take();
    killer->onHook = [&](Probe&, const char* hook) {
        // The raw pointer is valid only until this frame ends, so the test steps once; another
        // step would pass a dangling pointer to Destroy.
        if (std::string(hook) == "Update") world->Destroy(victim);
    };
    StepFrames(1);
    // V had its FixedUpdate because physics runs before the updates. The pending destruction then
    // takes away its Update but not its OnDisable.
    EXPECT_EQ(Take(), (Events{"K:FixedUpdate", "V:FixedUpdate", "K:Update", "V:OnDisable", "V:OnDestroy"}));
}

TEST_F(LifecycleTest, NeverActiveObjectIsDestroyedWithoutHooks) {
    GameObject* a = Make("A", nullptr, false);
    ProbeOn(a);
    // No Awake ever ran, so there is no OnDisable or OnDestroy to match it.
    world->Destroy(a);
    StepFrames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveEnabledComponents) {
    ProbeOn(Make("A"));
    ProbeOn(Make("B", nullptr, false));
    Take();
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    EXPECT_EQ(Take(), (Events{"A:Pause", "A:Resume"}));
}

// Hooks that change the hierarchy while it is walked.
TEST_F(LifecycleTest, ReentrantSetActiveInsideHooks) {
    struct Case {
        const char* name;
        // Called for each hook of both probes, so every action filters by label and hook name.
        std::function<void(GameObject* root, GameObject* child, Probe& p, const char* hook)> act;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"parent deactivates itself in OnEnable",
         [](GameObject* root, GameObject*, Probe& p, const char* hook) {
             // R turns inactive before the walk gets to C, so C gets no hook at all.
             if (p.label == "R" && std::string(hook) == "OnEnable") root->SetActive(false);
         },
         {"R:Awake", "R:OnEnable", "R:OnDisable"}},
        {"child deactivates its parent in Awake",
         [](GameObject* root, GameObject*, Probe& p, const char* hook) {
             // C has had Awake but not OnEnable when the tree goes inactive, so only R gets
             // OnDisable.
             if (p.label == "C" && std::string(hook) == "Awake") root->SetActive(false);
         },
         {"R:Awake", "R:OnEnable", "C:Awake", "R:OnDisable"}},
        {"parent deactivates the child before the walk reaches it",
         [](GameObject*, GameObject* child, Probe& p, const char* hook) {
             if (p.label == "R" && std::string(hook) == "OnEnable") child->SetActive(false);
         },
         {"R:Awake", "R:OnEnable"}},
        {"child toggles itself off and on in OnEnable",
         [](GameObject*, GameObject* child, Probe& p, const char* hook) {
             // Switching back on fires OnEnable again inside this call. The nested call finds
             // depth at 1 and does nothing; without the guard it would recurse without end.
             static int depth = 0;
             if (p.label == "C" && std::string(hook) == "OnEnable" && depth == 0) {
                 ++depth;
                 child->SetActive(false);
                 child->SetActive(true);
                 --depth;
             }
         },
         {"R:Awake", "R:OnEnable", "C:Awake", "C:OnEnable", "C:OnDisable", "C:OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeEvents().clear();
        GameObject* root = Make("R", nullptr, false);
        GameObject* child = Make("C", root);
        Probe* pr = ProbeOn(root, "R");
        Probe* pc = ProbeOn(child, "C");
        auto hook = [&](Probe& p, const char* h) { c.act(root, child, p, h); };
        pr->onHook = hook;
        pc->onHook = hook;
        root->SetActive(true);
        EXPECT_EQ(Take(), c.expected);
        // The hooks hold references to this pass's locals, and destroying the tree can fire more
        // events, so they are cleared first.
        pr->onHook = nullptr;
        pc->onHook = nullptr;
        world->Destroy(root);
        StepFrames(1);
    }
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* a = Make("A");
    Probe* p = ProbeOn(a, "P");
    StepFrames(1);
    Take();
    bool added = false;
    p->onHook = [&](Probe&, const char* hook) {
        // P updates in both frames, so the flag keeps it to one Q.
        if (std::string(hook) == "Update" && !added) {
            added = true;
            ProbeOn(a, "Q");
        }
    };
    StepFrames(1);
    StepFrames(1);
    // Q wakes inside P's Update but joins the loop a frame later. There physics comes before
    // Start, so Q has no FixedUpdate yet.
    EXPECT_EQ(Take(), (Events{"P:FixedUpdate", "P:Update", "Q:Awake", "Q:OnEnable", "P:FixedUpdate", "Q:Start",
                              "P:Update", "Q:Update"}));
}

TEST_F(LifecycleTest, FailingHookIsContainedAndPlayGoesOn) {
    GameObject* a = Make("A");
    Probe* p = ProbeOn(a);
    Ref<GameObject> absent;
    p->onHook = [&](Probe&, const char* hook) {
        // The arrow on an absent Ref throws. The probe has recorded its event by then, so A:Update
        // shows up in both frames, and B still updates after each failure.
        if (std::string(hook) == "Update") (void)absent->name;  // following an absent reference
    };
    ProbeOn(Make("B"));
    StepFrames(2);
    EXPECT_EQ(world->containedErrors(), 2);
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find("A (Probe) Update: reference to an absent GameObject"), std::string::npos);
    EXPECT_EQ(EventsOf("Update"), (Events{"A:Update", "B:Update", "A:Update", "B:Update"}));
}
