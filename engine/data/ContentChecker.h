#pragma once
// The content checker: loads every scene, template, piece and asset recipe of a content
// source, then runs the named checks on every template. shiverhall-check is a thin main
// around it.
#include <string>
#include <vector>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/data/ContentErrors.h"

namespace engine {

class ContentLibrary;

/// What the checker loaded.
struct ContentCheckSummary {
    int scenes = 0;
    int templates = 0;
    int pieces = 0;
    int assets = 0;
    int checks = 0;
    /// Config files read by the caller (the checker itself does not read them).
    int configs = 0;
    /// "12 files (2 scenes, 3 templates, 4 pieces), 3 assets, 1 check: 0 errors"; with config
    /// files, ", 3 config files" follows the checks.
    std::string Line(size_t errorCount) const;
};

/// Loads everything under the library's source and runs the checks on each loaded template;
/// every fault goes to errors. Content is sound when errors stays empty.
ContentCheckSummary CheckContent(ContentLibrary& library, ContentErrors& errors,
                                 const std::vector<ContentCheck>& checks = ContentCheckRegistry::Get().checks());

}  // namespace engine
