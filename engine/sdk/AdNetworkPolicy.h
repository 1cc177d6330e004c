#pragma once
// What the simulated ad network decides: whether a load fills and how long it takes, whether
// a show fails, how long an advertisement lasts and whether the viewer gives up early, and
// what an impression earns. SettingsAdPolicy rolls these from the settings; tests script them
// (ScriptedAdPolicy).
#include "engine/base/Random.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AdMediationSettings.h"

namespace engine {

/// The outcome of one load request.
struct AdLoadOutcome {
    bool filled = true;
    /// Real seconds until the outcome is known.
    double latency = 0;
    /// Why it did not fill (used when !filled).
    AdError error{AdError::kNoFill, "no fill"};
};

/// The outcome of one show request.
struct AdShowOutcome {
    bool fails = false;
    /// Why it failed (used when fails).
    AdError error{AdError::kShowFailed, "show failed"};
    /// Real seconds the advertisement lasts; 0 ends it at once.
    double length = 0;
    /// The viewer closes it halfway (a rewarded video then grants nothing).
    bool closesEarly = false;
};

class AdNetworkPolicy {
public:
    virtual ~AdNetworkPolicy() = default;
    virtual AdLoadOutcome Load(AdFormat format) = 0;
    virtual AdShowOutcome Show(AdFormat format) = 0;
    /// USD one impression of this format earns.
    virtual double Revenue(AdFormat format) = 0;
};

/// Rolls outcomes from the settings with its own seeded random source.
class SettingsAdPolicy final : public AdNetworkPolicy {
public:
    explicit SettingsAdPolicy(const AdMediationSettings& settings);
    AdLoadOutcome Load(AdFormat format) override;
    AdShowOutcome Show(AdFormat format) override;
    double Revenue(AdFormat format) override;

private:
    bool Roll(double share);
    AdMediationSettings settings_;
    Random random_;
};

}  // namespace engine
