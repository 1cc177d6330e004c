#include "app/common/HeadlessRun.h"

#include <cstdio>

#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/data/ContentLibrary.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsUploader.h"
#include "engine/sdk/ServiceSettings.h"
#include "engine/sdk/Attribution.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Prefs.h"

namespace app {

int RunHeadless(const AppOptions& options) {
    using namespace engine;
    std::filesystem::path dataDir;
    try {
        dataDir = PlayerDataDir(options.dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shiverhall: %s\n", e.what());
        return 1;
    }
    Debug::SetLogFile(dataDir / "shiverhall.log");
    Random::Seed(options.seed);
    auto world = std::make_unique<World>();
    auto& content = world->Service<ContentLibrary>();
    if (options.contentDir) content.SetRoot(*options.contentDir);
    ContentErrors errors;
    auto scenes = content.LoadBuildList(errors);
    if (!errors.empty() || scenes.empty()) {
        // Broken content never starts, and the player's store is not even opened.
        for (const auto& line : errors.lines()) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "shiverhall: the content is broken (%zu errors); not starting\n", errors.lines().size());
        return 1;
    }

    auto store = KeyValueStore::Open(dataDir / kStoreFileName);
    if (!store) {
        std::fprintf(stderr, "shiverhall: the progress store in %s cannot be opened\n", dataDir.c_str());
        return 1;
    }
    game::Prefs::Bind(store.get());
    ServiceSettings::SetDataDir(dataDir);
    auto analytics = std::make_shared<JsonLinesAnalytics>(dataDir / "analytics.jsonl");
    ContentErrors settingsErrors;
    auto services = ServiceSettings::Load(content.source(), dataDir, settingsErrors);
    for (const auto& line : settingsErrors.lines()) Debug::LogError(line);  // the defaults stand in
    analytics->SetUploader(AnalyticsUploader::StartFromSettings(services.analyticsUpload, dataDir));
    Analytics::SetSink(analytics);
    Attribution::SetSink(std::make_shared<JsonLinesAttribution>(dataDir / "attribution.jsonl"));

    world->SetScenes(std::move(scenes));
    world->LoadSceneNow(0);
    const int frames = options.frames >= 0 ? options.frames : 300;  // past the loading scene
    for (int i = 0; i < frames; ++i) world->Step(options.frameTime);

    std::printf("shiverhall: headless, %d frames, %.2f s game time, scene %d, %zu objects, %d errors\n", frames,
                world->time.time, world->activeSceneIndex(), world->objectCount(), Debug::ErrorCount());
    // The world's last hooks may still write progress: close it before the store.
    world.reset();
    game::Prefs::Bind(nullptr);
    Analytics::SetSink(nullptr);
    Attribution::SetSink(nullptr);
    return Debug::ErrorCount() == 0 ? 0 : 1;
}

}  // namespace app
