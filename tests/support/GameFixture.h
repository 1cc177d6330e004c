#pragma once
// A world with a progress store (in a temporary file, so a restart can be simulated) and an
// analytics recorder bound the way the game binds them.
#include <filesystem>
#include <memory>

#include "engine/sdk/Analytics.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Prefs.h"
#include "support/WorldFixture.h"

namespace testsupport {

class GameTest : public WorldTest {
protected:
    GameTest();
    ~GameTest() override;
    /// Closes and opens the store again, as a new run of the application would.
    void ReopenStore();

    std::filesystem::path dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::shared_ptr<engine::RecordingAnalytics> analytics = std::make_shared<engine::RecordingAnalytics>();
};

}  // namespace testsupport
