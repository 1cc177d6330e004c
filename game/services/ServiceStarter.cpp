/*
 * Sets analytics and the social SDK going independently of each other when the component wakes.
 * Both finish through callbacks, and failures are only logged.
 */
#include "game/services/ServiceStarter.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsDependencies.h"
#include "engine/sdk/SocialSdk.h"

namespace game {
using engine::Debug;

void ServiceStarter::Awake() {
    // The completion touches no game state, so it needs no owner.
    engine::AnalyticsDependencies::Of(world()).CheckAndFixDependenciesAsync([](engine::DependencyStatus status) {
        // Runs whatever the status is; an unavailable dependency only adds the error line.
        engine::Analytics::SetCollectionEnabled(true);
        if (status != engine::DependencyStatus::Available)
            Debug::LogError(std::string("Could not resolve all analytics dependencies: ") + engine::ToString(status));
    });

    engine::SocialSdk& social = engine::SocialSdk::Of(world());
    // An SDK that is already initialised is only activated again, not initialised twice.
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // Completion does not imply success, so the first callback asks the SDK again. The second
    // stops scaled time while the game is hidden and afterwards sets the scale to 1, not to its
    // earlier value.
    social.Init(
        this,
        [&social] {
            if (social.IsInitialized())
                social.ActivateApp();
            else
                Debug::Log(std::string("Failed to Initialize the ") + engine::SocialSdk::kName);
        },
        [](bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
}

}  // namespace game

SH_REGISTER_COMPONENT(game::ServiceStarter);
