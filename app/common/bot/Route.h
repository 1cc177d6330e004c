#pragma once
// A play-through route: the steps that take one chapter from its first frame to its end.
#include <string>
#include <vector>

#include "app/common/bot/RouteStep.h"

namespace app::bot {

/// The steps of one route file, in order.
struct Route {
    /// Where it came from (a file path, or a name given by code), for messages.
    std::string source;
    /// The chapter it plays, 1 to 3, or 0 when the file does not say.
    int chapter = 0;
    /// In playing order; each knows its index.
    std::vector<RouteStep> steps;
};

}  // namespace app::bot
