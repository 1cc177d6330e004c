// The content checker: loads every scene, template, piece and asset recipe under a content
// folder, runs the named content checks on every template, reads the config files as the game
// does, prints each fault as "file: JSON path: reason" and a one-line summary. Exit status 0
// only when all of it loads.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/Debug.h"
#include "engine/data/ContentChecker.h"
#include "engine/data/ContentLibrary.h"
#include "engine/scene/World.h"
#include "engine/sdk/ConfigCheck.h"
#include "game/services/RemoteConfigReader.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: shiverhall-check [content-dir]\n");
        return 2;
    }
    std::filesystem::path dir = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(SHIVERHALL_CONTENT_DIR);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "shiverhall-check: %s is not a folder\n", dir.string().c_str());
        return 1;
    }

    engine::World world;
    auto& content = world.Service<engine::ContentLibrary>();
    content.SetRoot(dir);
    engine::ContentErrors errors;
    engine::ContentCheckSummary summary = engine::CheckContent(content, errors);
    using game::RemoteConfigReader;
    summary.configs = engine::CheckConfigFiles(
        content.source(), errors, {{RemoteConfigReader::kTimeShowAdsKey, 1, RemoteConfigReader::kMaxTimeShowAds}});

    for (const std::string& line : errors.lines()) std::printf("%s\n", line.c_str());
    std::printf("shiverhall-check: %s\n", summary.Line(errors.size()).c_str());
    // A content hook that logged an error while loading counts as a fault too.
    return errors.empty() && engine::Debug::ErrorCount() == 0 ? 0 : 1;
}
