/*
 * Brings a game up in a fixed order and takes it down again in the destructor. Start finds the
 * data directory, checks the content, opens the store, binds Prefs and the sinks to it, and only
 * then builds scene 0. Each early return drops the half-built session, whose destructor copes with
 * a store that was never opened.
 */
#include "app/common/GameStartup.h"

#include <cstdio>

#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/data/ContentLibrary.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsUploader.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/ServiceSettings.h"
#include "game/core/Prefs.h"

namespace app {

std::unique_ptr<GameSession> GameSession::Start(const AppOptions& options, const Prepare& prepare, int& status) {
    using namespace engine;
    // Failure is the standing answer: early returns and exceptions leave 1, and only a fully
    // loaded scene 0 makes it 0.
    status = 1;
    std::filesystem::path dataDir;
    try {
        dataDir = PlayerDataDir(options.dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shiverhall: %s\n", e.what());
        return nullptr;
    }
    Debug::SetLogFile(dataDir / "shiverhall.log");
    Random::Seed(options.seed);

    // Built first so that a throw from here on still closes the world before the store.
    std::unique_ptr<GameSession> session(new GameSession());
    session->world_ = std::make_unique<World>();
    World& world = *session->world_;
    auto& content = world.Service<ContentLibrary>();
    if (options.contentDir) content.SetRoot(*options.contentDir);
    ContentErrors errors;
    auto scenes = content.LoadBuildList(errors);
    if (!errors.empty() || scenes.empty()) {
        // Broken content never starts, and the player's store is not even opened.
        for (const auto& line : errors.lines()) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "shiverhall: the content is broken (%zu errors); not starting\n", errors.lines().size());
        return nullptr;
    }

    session->store_ = KeyValueStore::Open(dataDir / kStoreFileName);
    if (!session->store_) {
        std::fprintf(stderr, "shiverhall: the progress store in %s cannot be opened\n", dataDir.c_str());
        return nullptr;
    }
    // Prefs gets a plain pointer while the session keeps ownership, so the destructor must unbind
    // it before the store goes.
    game::Prefs::Bind(session->store_.get());
    ServiceSettings::SetDataDir(dataDir);
    auto analytics = std::make_shared<JsonLinesAnalytics>(dataDir / "analytics.jsonl");
    // A separate list, because errors in the settings are logged and do not stop the start as
    // content errors do.
    ContentErrors settingsErrors;
    auto services = ServiceSettings::Load(content.source(), dataDir, settingsErrors);
    for (const auto& line : settingsErrors.lines()) Debug::LogError(line);  // the defaults stand in
    analytics->SetUploader(AnalyticsUploader::StartFromSettings(services.analyticsUpload, dataDir));
    Analytics::SetSink(analytics);
    Attribution::SetSink(std::make_shared<JsonLinesAttribution>(dataDir / "attribution.jsonl"));

    if (prepare) prepare(world);
    world.SetScenes(std::move(scenes));
    world.LoadSceneNow(0);
    status = 0;
    return session;
}

GameSession::~GameSession() {
    // The world goes while Prefs and the sinks are still bound; store_ itself is freed after this
    // body has run.
    world_.reset();
    if (store_) game::Prefs::Bind(nullptr);
    engine::Analytics::SetSink(nullptr);
    engine::Attribution::SetSink(nullptr);
}

}  // namespace app
