#include "engine/data/ContentChecker.h"

#include "engine/data/ContentLibrary.h"

namespace engine {
namespace {

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// "templates/maps/Map0.json" -> "maps/Map0"
std::string NameUnder(const std::string& file, const std::string& folder) {
    std::string n = file.substr(folder.size() + 1);
    return n.substr(0, n.size() - 5);
}

}  // namespace

std::string ContentCheckSummary::Line(size_t errorCount) const {
    return Count(scenes + templates + pieces, "file", "files") + " (" + Count(scenes, "scene", "scenes") + ", " +
           Count(templates, "template", "templates") + ", " + Count(pieces, "piece", "pieces") + "), " +
           Count(assets, "asset", "assets") + ", " + Count(checks, "check", "checks") + ": " +
           Count(static_cast<int>(errorCount), "error", "errors");
}

ContentCheckSummary CheckContent(ContentLibrary& library, ContentErrors& errors,
                                 const std::vector<ContentCheck>& checks) {
    ContentCheckSummary summary;
    summary.checks = static_cast<int>(checks.size());
    const ContentSource& source = library.source();

    for (const auto& [kind, name] : library.AssetRecipes(errors)) {
        library.GetAsset(kind, name, errors);
        ++summary.assets;
    }
    for (const std::string& file : source.List("templates")) {
        library.GetTemplate(NameUnder(file, "templates"), errors);
        ++summary.templates;
    }
    for (const std::string& file : source.List("pieces")) {
        library.CheckPiece(file, errors);
        ++summary.pieces;
    }
    library.BuildListNames(errors);
    for (const std::string& file : source.List("scenes")) {
        if (file == kBuildListFile) continue;
        library.CheckScene(NameUnder(file, "scenes"), errors);
        ++summary.scenes;
    }
    for (const auto& [name, tmpl] : library.LoadedTemplates()) {
        for (const ContentCheck& check : checks) {
            ContentCheckContext ctx(library, name, *tmpl, errors);
            try {
                check.run(ctx);
            } catch (const std::exception& e) {
                errors.Add("templates/" + name + ".json", "", "check " + QuoteContent(check.name) + " failed: " + e.what());
            }
        }
    }
    return summary;
}

}  // namespace engine
