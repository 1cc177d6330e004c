#pragma once
// The attribution service's start-up, local implementation: a configuration (application
// token, environment, log level, log callback and the service's callbacks) and Start, after
// which the first session is tracked and the install's attribution arrives on later frames.
// Revenue records go through Attribution (Attribution.h). The token is never logged.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/World.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

/// Where the service reports: the sandbox for testing, production for players.
enum class AttributionEnvironment { Sandbox, Production };
/// How much the service writes to its log callback; Verbose writes everything.
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Suppress };

/// Who the install is attributed to.
struct AttributionData {
    std::string trackerToken, trackerName, network, campaign, adgroup, creative, clickLabel, adid;
};
/// A tracked event or session the service confirmed.
struct AttributionSuccess {
    std::string message, timestamp, adid, eventToken;
};
/// A tracked event or session the service could not deliver.
struct AttributionFailure {
    std::string message, timestamp, adid, eventToken;
    bool willRetry = false;
};

struct AttributionConfig {
    AttributionConfig(std::string appToken, AttributionEnvironment environment)
        : appToken(std::move(appToken)), environment(environment) {}
    std::string appToken;
    AttributionEnvironment environment;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    std::function<void(const std::string&)> logDelegate;
    std::function<void(const AttributionData&)> attributionChanged;
    std::function<void(const AttributionSuccess&)> eventSuccess;
    std::function<void(const AttributionFailure&)> eventFailure;
    std::function<void(const AttributionSuccess&)> sessionSuccess;
    std::function<void(const AttributionFailure&)> sessionFailure;
    std::function<void(const std::string& deeplink)> deferredDeeplink;
};

class AttributionService final : public WorldService {
public:
    explicit AttributionService(World& world);
    ~AttributionService() override;
    AttributionService(const AttributionService&) = delete;
    AttributionService& operator=(const AttributionService&) = delete;

    /// The service of a world (created on first use).
    static AttributionService& Of(World& world) { return world.Service<AttributionService>(); }

    /// True for a token of 12 lower-case letters and digits.
    static bool ValidToken(const std::string& token);
    /// Starts the service; a bad token leaves it stopped and says so through the log callback
    /// (and the debug log as an error). The callbacks run on later frames, on the main thread.
    void Start(AttributionConfig config);
    /// True once Start was given a valid token.
    bool started() const { return started_; }
    /// The platform hands over a deferred deep link; the callback runs on the next frame.
    void DeliverDeferredDeeplink(const std::string& link);

private:
    void Log(AttributionLogLevel level, const std::string& line);

    World& world_;
    int hook_ = 0;
    MainThreadQueue queue_;
    std::optional<AttributionConfig> config_;
    bool started_ = false;
};

}  // namespace engine
