#pragma once
// The start-up every run of the game shares: the content check, the player's store, the
// outside services, then scene 0. The window run and the headless run differ only in what they
// install on the world before scene 0 is built and in how they step it.
#include <functional>
#include <memory>

#include "app/common/AppOptions.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"

namespace app {

/// One started game: its world, and the store and service sinks the world writes through.
class GameSession {
public:
    /// Runs on the world after the services started and before scene 0 is built (backends and
    /// the screen size go in here, so the first Awake already sees them). May throw.
    using Prepare = std::function<void(engine::World&)>;

    /// Starts the game; nullptr when it cannot start, with the reason printed to stderr and the
    /// process exit status in `status`. Broken content never opens the store.
    static std::unique_ptr<GameSession> Start(const AppOptions& options, const Prepare& prepare, int& status);

    /// Ends the world first (its last hooks may still write progress), then the store and the sinks.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The game's world.
    engine::World& world() { return *world_; }

private:
    GameSession() = default;

    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace app
