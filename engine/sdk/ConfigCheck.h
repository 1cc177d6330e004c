#pragma once
// The content checker's look at the shipped configuration: the ad mediation settings, the
// service settings and the remote configuration document, read the way the game reads them,
// every fault as a "file: path: reason" line (never quoting a value: the files hold keys).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/ContentErrors.h"

namespace engine {

class ContentSource;

/// The content path of the shipped remote configuration document.
inline constexpr const char* kRemoteConfigDocumentFile = "config/RemoteConfig.json";

/// A remote value the game reads as a whole number, and the range it takes.
struct RemoteValueRange {
    std::string key;
    int64_t min = 0;
    int64_t max = 0;
};

/// Checks config/AdMediation.json, config/Services.json and config/RemoteConfig.json (each
/// remote value named in `remoteValues` must be a whole number in its range); returns how
/// many of the files were there to check.
int CheckConfigFiles(const ContentSource& source, ContentErrors& errors,
                     const std::vector<RemoteValueRange>& remoteValues);

}  // namespace engine
