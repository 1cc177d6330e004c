// The remote configuration's two readers of outside bytes: the cache file in the data
// directory (read when the service is configured) and the fetched document (read from a
// file:// source in a content folder, then activated). The same bytes serve as both. After the fetch every key
// of the document is read as an integer, and the cache the service wrote is read back.
// Nothing may crash or hang; a broken cache is moved aside, never read as values.
#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "engine/base/Debug.h"
#include "engine/data/ContentJson.h"
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/scene/World.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/RemoteConfigStore.h"

namespace {
namespace fs = std::filesystem;

fs::path MakeTempDir() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "shiverhall-fuzz-rc-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

struct Harness {
    fs::path dataDir = MakeTempDir();
    // The document lives in a content folder of its own: the data folder serves only the cache.
    fs::path contentDir = MakeTempDir();
    engine::World world;
    engine::RemoteConfig* config = nullptr;

    Harness() {
        engine::Debug::SetEchoToStderr(false);
        // No shipped settings: the service starts switched off until each input configures it.
        world.Service<engine::ContentLibrary>().SetSource(std::make_shared<engine::MemorySource>());
        config = &engine::RemoteConfig::Of(world);
    }
    ~Harness() {
        std::error_code ec;
        fs::remove_all(dataDir, ec);
        fs::remove_all(contentDir, ec);
    }
    void Configure() {
        engine::RemoteConfigOptions o;
        o.url = "file://{content}/document.json";
        o.contentDir = contentDir;
        o.dataDir = dataDir;
        o.maxFetchesPerHour = 0;
        o.clock = [] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 20454)); };
        config->Configure(std::move(o));
    }
    // Steps frames until `done` holds; the worker answers within milliseconds.
    template <class Done>
    void StepUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) std::abort();  // a hang is a fault too
            world.Step(1.0 / 60.0);
        }
    }
};

void WriteFile(const fs::path& p, const uint8_t* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(h.dataDir, ec)) fs::remove_all(e.path(), ec);
    const fs::path cache = h.dataDir / engine::kRemoteConfigCacheFile;
    WriteFile(cache, data, size);
    WriteFile(h.contentDir / "document.json", data, size);

    h.Configure();  // reads the cache
    // A cache that was refused is kept for a look, never read as values.
    const bool cacheKept = fs::exists(cache, ec);
    if (!cacheKept && !fs::exists(h.dataDir / (std::string(engine::kRemoteConfigCacheFile) + ".broken"), ec))
        std::abort();

    bool fetched = false;
    engine::FetchTaskState task{};
    h.config->FetchAsync(nullptr, std::chrono::seconds(0), [&](engine::FetchTaskState s) {
        task = s;
        fetched = true;
    });
    h.StepUntil([&] { return fetched; });
    bool activated = false;
    h.config->ActivateAsync(nullptr, [&](bool) { activated = true; });
    h.StepUntil([&] { return activated; });

    engine::ContentErrors errors;
    const auto doc = engine::ParseContentJson({reinterpret_cast<const char*>(data), size}, "document", errors);
    if (task == engine::FetchTaskState::Completed && doc && doc->is_object())
        for (const auto& [key, value] : doc->items()) (void)h.config->FindLong(key);

    // What the service wrote reads back the same way it would at the next start.
    h.Configure();
    std::string error;
    (void)engine::RemoteConfigStore::Load(cache, error);
    return 0;
}
