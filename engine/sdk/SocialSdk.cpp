/*
 * Init posts its completion to a queue that an Input-phase hook drains, each job run under the
 * world's guard, while SetGameShown calls the kept visibility callbacks directly. The hook
 * captures this, so the destructor has to remove it.
 */
#include "engine/sdk/SocialSdk.h"

#include "engine/base/Debug.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {
constexpr int kHookOrder = 100;
}

SocialSdk::SocialSdk(World& world) : world_(world) {
    hook_ = world_.AddPhaseHook(
        FramePhase::Input,
        [this](float) { queue_.Drain([this](const std::function<void()>& fn) { world_.Guard(nullptr, "social sdk", fn); }); },
        kHookOrder);
}

SocialSdk::~SocialSdk() { world_.RemovePhaseHook(hook_); }

void SocialSdk::Init(const Component* owner, std::function<void()> onComplete,
                     std::function<void(bool)> onVisibility) {
    if (onVisibility) visibility_.push_back(std::move(onVisibility));
    const bool hasOwner = owner != nullptr;
    const Handle who = owner ? owner->handle() : Handle{};
    queue_.Post([this, hasOwner, who, onComplete = std::move(onComplete)] {
        if (!options_.initFails) initialized_ = true;
        // The job holds a handle and not the pointer, so an owner destroyed before the drain is
        // noticed here. By then initialized_ has been updated, whatever became of the owner.
        const Component* c = hasOwner ? world_.ResolveComponent(who) : nullptr;
        if (hasOwner && !c) return;
        if (onComplete) world_.Guard(c, "social sdk initialisation", onComplete);
    });
}

void SocialSdk::ActivateApp() {
    ++activations_;
    Debug::Log("social: event \"activate_app\"");
}

void SocialSdk::SetGameShown(bool isGameShown) {
    const auto callbacks = visibility_;  // a callback may register another
    for (const auto& fn : callbacks) world_.Guard(nullptr, "social sdk visibility", [&] { fn(isGameShown); });
}

}  // namespace engine
