// The start-up both runs share: content first, then the store, then what the run installs,
// then scene 0; and the session closes the world before the store.
#include <fstream>
#include <stdexcept>

#include "app/common/GameStartup.h"
#include "app/common/bot/AutoplayRun.h"
#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/render/Screen.h"
#include "engine/sdk/ServiceSettings.h"
#include "game/core/Prefs.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using app::GameSession;

// Gives each test its own data folder, log capture and options.
class GameStartupTest : public ::testing::Test {
protected:
    GameStartupTest() { options.dataDir = data.path(); }
    // This body runs before the members are destroyed, so the log and service files are detached
    // while data still exists.
    ~GameStartupTest() override {
        // The start-up points the log and the service files at the player's folder; give them back.
        engine::Debug::SetLogFile({});
        engine::ServiceSettings::SetDataDir({});
    }

    testsupport::LogCapture log;
    testsupport::TempDir data;
    app::AppOptions options;
};

TEST_F(GameStartupTest, ThePreparedWorldGetsSceneZeroAndTheStoreClosesAfterIt) {
    // 99 is a value the callback has to overwrite; starting from -1 would let the later check pass
    // even if the callback never ran.
    int sceneAtPrepare = 99;
    int status = -1;
    auto session = GameSession::Start(
        options,
        [&](engine::World& w) {
            sceneAtPrepare = w.activeSceneIndex();
            engine::ScreenSize::Of(w).Set(800, 600);
        },
        status);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sceneAtPrepare, -1) << "the run installs its backends before scene 0 is built";
    EXPECT_EQ(session->world().activeSceneIndex(), 0);
    EXPECT_EQ(engine::ScreenSize::Of(session->world()).width(), 800);
    EXPECT_NE(game::Prefs::store(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(data.path() / engine::kStoreFileName));
    // Dropping the session is what closes the store, so the store is checked on both sides of this
    // line.
    session.reset();
    EXPECT_EQ(game::Prefs::store(), nullptr);
}

TEST_F(GameStartupTest, APrepareThatThrowsStillClosesEverything) {
    int status = -1;
    // The exception has to come out of Start itself. The caller gets no session to close, so the
    // null store below shows that Start left none open.
    EXPECT_THROW(GameSession::Start(options, [](engine::World&) { throw std::runtime_error("no GL"); }, status),
                 std::runtime_error);
    EXPECT_EQ(game::Prefs::store(), nullptr);
}

TEST_F(GameStartupTest, BrokenContentNeverOpensTheStore) {
    testsupport::TempDir content;
    std::filesystem::create_directories(content.path() / "scenes");
    // The JSON breaks off inside the array, so it cannot be parsed.
    std::ofstream(content.path() / "scenes" / "build.json") << "{ \"scenes\": [";
    options.contentDir = content.path();
    int status = -1;
    bool prepared = false;
    EXPECT_EQ(GameSession::Start(options, [&](engine::World&) { prepared = true; }, status), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(prepared);
    // A missing file shows that the store was never created, which a null store pointer alone
    // would not.
    EXPECT_FALSE(std::filesystem::exists(data.path() / engine::kStoreFileName));
}

// The shipped content without its routes folder: the game reaches its home screen, but a run
// that played no chapter is no pass.
TEST_F(GameStartupTest, AutoplayWithNoRouteForAnyChapterFails) {
    testsupport::TempDir content;
    for (const auto& entry : std::filesystem::directory_iterator(SHIVERHALL_CONTENT_DIR))
        if (entry.path().filename() != "routes")
            std::filesystem::copy(entry.path(), content.path() / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
    options.contentDir = content.path();
    options.autoplay = true;
    EXPECT_EQ(app::bot::RunAutoplay(options), 1);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}
