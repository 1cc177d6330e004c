#pragma once
// The social SDK of a world, local implementation: initialisation (completed on a later
// frame, on the main thread), the application's activation (an analytics-style log line) and
// the visibility callback the SDK raises when its own screens cover or uncover the game.
#include <functional>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/World.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

class Component;

/// How the local SDK behaves.
struct SocialSdkOptions {
    /// Initialisation completes without the SDK being initialised (tests of the failure path).
    bool initFails = false;
};

class SocialSdk final : public WorldService {
public:
    /// The SDK's name, as failure messages name it.
    static constexpr const char* kName = "Social SDK";

    explicit SocialSdk(World& world);
    ~SocialSdk() override;
    SocialSdk(const SocialSdk&) = delete;
    SocialSdk& operator=(const SocialSdk&) = delete;

    /// The SDK of a world (created on first use).
    static SocialSdk& Of(World& world) { return world.Service<SocialSdk>(); }

    /// Changes how the local SDK behaves from the next initialisation on.
    void Configure(SocialSdkOptions options) { options_ = options; }
    /// True once an initialisation has succeeded.
    bool IsInitialized() const { return initialized_; }
    /// Starts initialising. onComplete runs on a later frame (dropped if `owner` is gone by
    /// then); onVisibility is kept for the world's life and must not capture the owner.
    void Init(const Component* owner, std::function<void()> onComplete,
              std::function<void(bool isGameShown)> onVisibility);
    /// Logs the application's activation: one line "social: event \"activate_app\"".
    void ActivateApp();
    /// The platform reports the SDK's screen covering (false) or uncovering (true) the game;
    /// the visibility callbacks run at once.
    void SetGameShown(bool isGameShown);
    /// Activations logged so far.
    int activations() const { return activations_; }

private:
    World& world_;
    int hook_ = 0;
    MainThreadQueue queue_;
    SocialSdkOptions options_;
    bool initialized_ = false;
    int activations_ = 0;
    std::vector<std::function<void(bool)>> visibility_;
};

}  // namespace engine
