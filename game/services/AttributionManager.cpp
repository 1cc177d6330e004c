/*
 * Builds one configuration from an application token and a set of logging callbacks, then hands it
 * to the world's attribution service. What the service reports later goes only to the debug log,
 * so no game state depends on it. Event and session reports share two formatting helpers and
 * differ only in their leading text.
 */
#include "game/services/AttributionManager.h"

#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/sdk/AttributionService.h"
#include "engine/sdk/ServiceSettings.h"

namespace game {
using engine::Debug;

namespace {
// Serves event and session reports alike, so a session line carries the EventToken label too.
void LogSuccess(const char* what, const engine::AttributionSuccess& s) {
    Debug::Log(std::string(what) + " Message: " + s.message + " Timestamp: " + s.timestamp + " Adid: " + s.adid +
               " EventToken: " + s.eventToken);
}
void LogFailure(const char* what, const engine::AttributionFailure& f) {
    Debug::Log(std::string(what) + " Message: " + f.message + " Timestamp: " + f.timestamp + " Adid: " + f.adid +
               " EventToken: " + f.eventToken + " WillRetry: " + (f.willRetry ? "true" : "false"));
}
}  // namespace

// A token set on the component wins; the service settings are loaded only when the field is empty,
// and the field itself stays as it was.
void AttributionManager::Start() {
    const std::string token =
        appToken.empty() ? engine::ServiceSettings::LoadFor(world()).attribution.appToken : appToken;
    engine::AttributionConfig config(token, engine::AttributionEnvironment::Production);
    config.logLevel = engine::AttributionLogLevel::Verbose;
    config.logDelegate = [](const std::string& line) { Debug::Log(line); };
    // The callbacks only log, so they hold nothing of this component.
    config.attributionChanged = [](const engine::AttributionData& a) {
        Debug::Log("Attribution changed!");
        Debug::Log("trackerToken " + a.trackerToken);
        Debug::Log("trackerName " + a.trackerName);
        Debug::Log("network " + a.network);
        Debug::Log("campaign " + a.campaign);
        Debug::Log("adgroup " + a.adgroup);
        Debug::Log("creative " + a.creative);
        Debug::Log("clickLabel " + a.clickLabel);
        Debug::Log("adid " + a.adid);
    };
    config.eventSuccess = [](const engine::AttributionSuccess& s) { LogSuccess("Event tracked!", s); };
    config.eventFailure = [](const engine::AttributionFailure& f) { LogFailure("Event tracking failed!", f); };
    config.sessionSuccess = [](const engine::AttributionSuccess& s) { LogSuccess("Session tracked!", s); };
    config.sessionFailure = [](const engine::AttributionFailure& f) { LogFailure("Session tracking failed!", f); };
    config.deferredDeeplink = [](const std::string& link) { Debug::Log("Deferred deep link: " + link); };
    // The configuration is moved away here, so every delegate has to be set above this line.
    engine::AttributionService::Of(world()).Start(std::move(config));
}

}  // namespace game

SH_REGISTER_COMPONENT(game::AttributionManager);
