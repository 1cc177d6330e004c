#pragma once
// The world's ad mediation service: the settings read from content at first use and the
// implementation behind the AdMediation interface (the local simulated network unless
// another one is installed, as tests and phone builds do).
#include <memory>

#include "engine/scene/World.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AdMediationSettings.h"

namespace engine {

class AdNetworkPolicy;

class AdMediationService final : public WorldService {
public:
    /// Reads config/AdMediation.json through the world's content library and starts the
    /// simulated network with them.
    explicit AdMediationService(World& world);
    ~AdMediationService() override;

    /// The service of a world (created on first use).
    static AdMediationService& Of(World& world) { return world.Service<AdMediationService>(); }

    /// The implementation in use.
    AdMediation& mediation() { return *mediation_; }
    /// The same, shared, for holders that must notice a replacement.
    std::shared_ptr<AdMediation> shared() const { return mediation_; }
    /// The settings read at start-up (or given to Configure).
    const AdMediationSettings& settings() const { return settings_; }

    /// Replaces the implementation; listeners of the old one are not carried over.
    void Install(std::shared_ptr<AdMediation> mediation);
    /// Restarts the simulated network with these settings and, if given, this policy.
    void Configure(const AdMediationSettings& settings, std::shared_ptr<AdNetworkPolicy> policy = nullptr);

private:
    World& world_;
    AdMediationSettings settings_;
    std::shared_ptr<AdMediation> mediation_;
};

}  // namespace engine
