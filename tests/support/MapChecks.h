#pragma once
// Runs chosen content checks of the registry on a few maps a test writes, beside an empty scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/data/ContentChecker.h"
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/scene/World.h"

namespace testsupport {

/// Content that holds only a build list naming one empty scene; a test adds its maps to it.
inline std::shared_ptr<engine::MemorySource> MapCheckSource() {
    auto source = std::make_shared<engine::MemorySource>();
    source->Put("scenes/build.json", R"({"scenes": ["Empty"]})");
    source->Put("scenes/Empty.json", R"({"objects": []})");
    return source;
}

/// The error lines the registry's checks named `names` give on `source`, read by `world`'s
/// content library; a name that is not exactly one registered check is a test failure.
inline std::vector<std::string> RunMapChecks(engine::World& world, std::shared_ptr<engine::MemorySource> source,
                                             const std::vector<std::string>& names) {
    auto& library = world.Service<engine::ContentLibrary>();
    library.SetSource(std::move(source));
    std::vector<engine::ContentCheck> checks;
    for (const std::string& name : names) {
        size_t found = 0;
        for (const auto& c : engine::ContentCheckRegistry::Get().checks())
            if (c.name == name) {
                checks.push_back(c);
                ++found;
            }
        if (found != 1) ADD_FAILURE() << found << " content checks are named \"" << name << "\"";
    }
    engine::ContentErrors errors;
    engine::CheckContent(library, errors, checks);
    return errors.lines();
}

}  // namespace testsupport
