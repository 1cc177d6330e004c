// A scene file's text built into a fresh world through the content library and the field
// registry, the way the game builds its scenes: includes, overrides and assets resolve
// against the shipped content. A file that builds runs one frame, so the components it
// configured wake, start and update once. Nothing may crash, and a refused file says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/data/ContentErrors.h"
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Prefs.h"

namespace {

// The shipped content, read once into memory so that every input sees the same files.
std::shared_ptr<const engine::ContentSource> ShippedContent() {
    static const std::shared_ptr<const engine::ContentSource> source = [] {
        auto memory = std::make_shared<engine::MemorySource>();
        const engine::DirectorySource dir(SHIVERHALL_CONTENT_DIR);
        for (const char* folder : {"scenes", "templates", "pieces", "assets", "config", "routes"})
            for (const std::string& file : dir.List(folder)) {
                std::string why;
                if (auto bytes = dir.Read(file, why)) memory->Put(file, std::move(*bytes));
            }
        return memory;
    }();
    return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    engine::Random::Seed(1);
    auto store = engine::KeyValueStore::OpenInMemory();
    game::Prefs::Bind(store.get());
    {
        engine::World world;
        auto& content = world.Service<engine::ContentLibrary>();
        content.SetSource(ShippedContent());
        engine::ContentErrors errors;
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const bool built = content.BuildSceneFromBytes(text, "scenes/Fuzz.json", errors);
        // The loader's promise: a refused file always says why, a built one has no faults.
        if (built != errors.empty()) std::abort();
        if (built) world.Step(1.0 / 60.0);
    }
    game::Prefs::Bind(nullptr);
    return 0;
}
