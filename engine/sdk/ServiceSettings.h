#pragma once
// Settings of the outside services: where the remote configuration and the analytics upload
// connect, with which key, and their limits; the attribution token and the app-open ad unit. The shipped values are content (config/Services.json); a file
// services.json in the player's data directory overrides them field by field, and is where
// keys belong (content is public). A faulty field is one error line and keeps its default;
// keys are never written to a log.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/ContentErrors.h"
#include "engine/data/ContentJson.h"
#include "engine/sdk/HttpClient.h"

namespace engine {

class ContentSource;
class World;

/// A settings document parsed like content, with the parser's quote of what it last read left
/// out of the error lines (it may be part of a key).
std::shared_ptr<const Json> ParseSettingsJson(std::string_view text, std::string_view file, ContentErrors& errors);

/// The content path of the shipped settings.
inline constexpr const char* kServiceSettingsFile = "config/Services.json";
/// The name of the override file in the player's data directory.
inline constexpr const char* kServiceSettingsOverrideFile = "services.json";

/// The remote configuration service.
struct RemoteConfigSettings {
    /// file:// ("{content}" or "{data}" may start the path), http:// or https://; empty: off.
    std::string url = "file://{content}/config/RemoteConfig.json";
    /// Sent as a bearer token to http(s) endpoints; never logged.
    std::string key;
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 3;
    int64_t maxResponseBytes = 64 * 1024;
    /// Network fetches allowed in any rolling hour (0: no limit).
    int64_t maxFetchesPerHour = 5;
};

/// The analytics upload (the JSON-lines file is always written; this only adds the upload).
struct AnalyticsUploadSettings {
    bool enabled = false;
    /// http:// or https:// (file is not a collector).
    std::string collectorUrl;
    /// Sent as a bearer token; never logged.
    std::string key;
    /// Events per batch.
    int64_t batchSize = 50;
    /// An open batch with fewer events is sent this long after its first event.
    double flushIntervalSeconds = 30;
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 5;
    /// The wait after the first failed attempt; it doubles per failure up to retryMaxSeconds.
    double retryInitialSeconds = 2;
    double retryMaxSeconds = 300;
    /// Batches kept on disk waiting for the collector; beyond that the oldest is dropped.
    int64_t maxQueuedBatches = 2000;
};

/// The attribution service.
struct AttributionSettings {
    /// The application token (12 lower-case letters and digits); never logged.
    std::string appToken = "shvh4ll0app1";
};

/// The app-open advertisement.
struct AppOpenAdSettings {
    /// The unit the advertisement is loaded for; the default is the ad service's published test unit.
    std::string adUnitId = "ca-app-pub-3940256099942544/3419835294";
};

struct ServiceSettings {
    RemoteConfigSettings remoteConfig;
    AnalyticsUploadSettings analyticsUpload;
    AttributionSettings attribution;
    AppOpenAdSettings appOpenAds;

    /// The shipped settings from content, then the data directory's override over them (when
    /// dataDir is not empty); every fault is added to errors and leaves that field's default.
    /// Either file may be missing.
    static ServiceSettings Load(const ContentSource& content, const std::filesystem::path& dataDir,
                                ContentErrors& errors);
    /// Applies one settings document (JSON text) over these settings; `file` names it in errors.
    void Apply(std::string_view text, std::string_view file, ContentErrors& errors);

    /// The settings for a world's services: its content library's shipped file, then the data
    /// directory's override (DataDir()); faults go to the error log and leave the defaults.
    static ServiceSettings LoadFor(World& world);

    /// The player's data directory the services keep their files in; the app sets it at
    /// start-up (until then, and in tests, it is empty: no cache, no queue, no override).
    static void SetDataDir(std::filesystem::path dir);
    /// The directory SetDataDir gave (empty until then).
    static const std::filesystem::path& DataDir();
};

}  // namespace engine
