/*
 * Gives each test its own temporary folder, with a progress store and an analytics recorder bound
 * until the test ends.
 */
#include "support/GameFixture.h"

#include <atomic>
#include <unistd.h>

namespace testsupport {
namespace {
std::atomic<int> g_counter{0};
}

GameTest::GameTest() {
    dir = std::filesystem::temp_directory_path() /
          ("shiverhall-test-" + std::to_string(::getpid()) + "-" + std::to_string(g_counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ReopenStore();
    engine::Analytics::SetSink(analytics);
}

GameTest::~GameTest() {
    game::Prefs::Bind(nullptr);
    engine::Analytics::SetSink(nullptr);
    world.reset();
    store.reset();
    std::filesystem::remove_all(dir);
}

void GameTest::ReopenStore() {
    // Prefs drops its raw pointer before the store is destroyed, and the old store goes before the
    // same file is opened again.
    game::Prefs::Bind(nullptr);
    store.reset();
    store = engine::KeyValueStore::Open(dir / "progress.db");
    game::Prefs::Bind(store.get());
}

}  // namespace testsupport
