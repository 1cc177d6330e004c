/*
 * Loads a library's whole content and then runs the named checks over what loaded, with the faults
 * of both stages going into one error list. Assets, templates, pieces, the build list and scenes
 * come first; the checks wait until the end, when every template that this loading brings in is
 * known. The summary counts what was attempted, so a faulty file is counted as well.
 */
#include "engine/data/ContentChecker.h"

#include "engine/data/ContentLibrary.h"

namespace engine {
namespace {

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// "templates/maps/Map0.json" -> "maps/Map0"
std::string NameUnder(const std::string& file, const std::string& folder) {
    // Both cuts go by length alone: the path must start with the folder and a slash and end in a
    // five-character extension such as ".json".
    std::string n = file.substr(folder.size() + 1);
    return n.substr(0, n.size() - 5);
}

}  // namespace

std::string ContentCheckSummary::Line(size_t errorCount) const {
    return Count(scenes + templates + pieces, "file", "files") + " (" + Count(scenes, "scene", "scenes") + ", " +
           Count(templates, "template", "templates") + ", " + Count(pieces, "piece", "pieces") + "), " +
           Count(assets, "asset", "assets") + ", " + Count(checks, "check", "checks") +
           (configs > 0 ? ", " + Count(configs, "config file", "config files") : std::string()) + ": " +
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
    auto run = [&](const std::string& name, const Template& tmpl, const std::string& file) {
        for (const ContentCheck& check : checks) {
            // A fresh context for each check starts its fault count at zero. A check that throws a
            // std::exception becomes an error line, and the next one still runs.
            ContentCheckContext ctx(library, name, tmpl, errors);
            try {
                check.run(ctx);
            } catch (const std::exception& e) {
                errors.Add(file, "", "check " + QuoteContent(check.name) + " failed: " + e.what());
            }
        }
    };
    // The names are not used here; the call is made for the faults it reports.
    library.BuildListNames(errors);
    // Scenes are checked too: the managers and screens live there, and their rules reach into the
    // chapter templates they name. With checks to run, a scene is staged as a template (which
    // reports the same faults); without, a plain check leaves nothing behind.
    std::vector<std::pair<std::string, std::shared_ptr<Template>>> scenes;
    for (const std::string& file : source.List("scenes")) {
        // Lies in the scenes folder but is a list of names, not a scene.
        if (file == kBuildListFile) continue;
        std::string name = NameUnder(file, "scenes");
        if (checks.empty()) library.CheckScene(name, errors);
        else if (auto staged = library.StageScene(name, errors)) scenes.emplace_back(file, std::move(staged));
        ++summary.scenes;
    }
    // Templates with faults are left out of this list, so a check meets only those that loaded
    // whole. The path is rebuilt by undoing what NameUnder does.
    for (const auto& [name, tmpl] : library.LoadedTemplates()) run(name, *tmpl, "templates/" + name + ".json");
    for (const auto& [file, tmpl] : scenes) run(tmpl->name, *tmpl, file);
    return summary;
}

}  // namespace engine
