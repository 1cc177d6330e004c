#pragma once
// Reads route files (JSON; the format is described in docs/routes.md). Every problem is reported
// with the file, the step index and what is wrong; a route with any problem is not returned.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/bot/Route.h"
#include "engine/input/Input.h"

namespace app::bot {

/// The outcome of reading one route.
struct RouteLoadResult {
    /// The route, when it was read without a single problem.
    std::optional<Route> route;
    /// One line per problem: "<source>: step <i> (<key>): <what is wrong>".
    std::vector<std::string> errors;
    /// True when the file does not exist (the chapter simply has no route yet).
    bool missing = false;
    /// True when the route was read.
    bool ok() const { return route.has_value(); }
    /// The error lines joined by newlines.
    std::string ErrorText() const;
};

/// Parses route text; `source` names it in messages.
RouteLoadResult ParseRoute(std::string_view text, const std::string& source);
/// Reads and parses a route file.
RouteLoadResult LoadRouteFile(const std::filesystem::path& path);
/// The route file of a chapter (1 to 3) in a routes folder: "<dir>/Chapter<n>.json", or
/// "<dir>/chapter<n>.json" when only that one exists.
std::filesystem::path ChapterRoutePath(const std::filesystem::path& routesDir, int chapter);
/// The key a route names ("H", "Space", "Alpha1", "Escape", ...), or nothing.
std::optional<engine::KeyCode> KeyFromName(std::string_view name);

}  // namespace app::bot
