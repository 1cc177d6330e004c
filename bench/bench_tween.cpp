// One frame's tween step and animator step, with as many of each as a busy map holds and more.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/base/Debug.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace {
using namespace engine;

// Times the tween and animator systems alone by calling their own Step, so the rest of World::Step
// stays out of the figures. Each benchmark first fills a world with a number of objects taken from
// its argument, then advances the system by 1/60 s per iteration. Throughput is reported per tween
// in one case and per animator in the other.
void BM_TweenStep(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.CreateObject("T" + std::to_string(i));
        // Forever, so the set stays the same size for every iteration.
        Tweens::DOLocalMove(go, {1, 2, 3}, 2).SetLoops(-1, LoopType::Yoyo);
        // Every fourth object carries a second tween, so 100 objects make 125 tweens; that is why
        // the item count below comes from activeCount and not from n.
        if (i % 4 == 0) Tweens::DOLocalRotate(go, glm::vec3(0, 90, 0), 1.5f).SetLoops(-1, LoopType::Yoyo);
    }
    TweenSystem& tweens = world.Service<TweenSystem>();
    // One untimed step of the whole world, so first-step work is done before measuring.
    world.Step(1.0 / 60.0);
    for (auto _ : state) tweens.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tweens.activeCount()));
}
BENCHMARK(BM_TweenStep)->Arg(100)->Arg(1000)->Arg(10000);

void BM_AnimatorStep(benchmark::State& state) {
    Debug::SetEchoToStderr(false);  // the event has no receiver: one line per animator
    World world;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Walk";
    clip->length = 1;
    // These paths start below the animator's own object and must match the names of the children
    // created further down.
    for (const char* path : {"Body", "Body/ArmL", "Body/ArmR"}) {
        AnimationTrack t;
        t.path = path;
        t.property = AnimatedProperty::LocalEulerAngles;
        // The last key repeats the first, so the pose at 1 s equals the pose at 0, with the 30
        // degree swing between them.
        t.keys = {{0, {0, 0, 0}, true}, {0.5f, {30, 0, 0}, true}, {1, {0, 0, 0}, true}};
        clip->tracks.push_back(t);
    }
    clip->events.push_back({0.5f, "Step", 0, 0, false, {}});
    // The clip is built in code, so OnLoaded is called by hand, and only once its tracks and
    // events are complete.
    clip->OnLoaded();
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters.push_back({"Run", AnimatorParameterType::Bool, 0});
    AnimatorState walk;
    walk.name = "Walk";
    walk.clip = AssetRef<AnimationClip>(clip);
    controller->states.push_back(walk);
    controller->OnLoaded();

    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        // Created inactive and switched on last, so the animator has its children and controller
        // in place when it wakes.
        GameObject* root = world.CreateObject("M" + std::to_string(i), nullptr, false);
        GameObject* body = world.CreateObject("Body", root);
        world.CreateObject("ArmL", body);
        world.CreateObject("ArmR", body);
        // All animators share one controller and clip; only the hierarchies are separate.
        root->AddComponent<Animator>()->controller = AssetRef<AnimatorController>(controller);
        root->SetActive(true);
    }
    AnimatorSystem& animators = world.Service<AnimatorSystem>();
    for (auto _ : state) animators.Step(1.0f / 60.0f);
    // An item is one animator, not one track: with n = 1000 each step covers 3000 tracks but
    // counts 1000 items.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatorStep)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
