#include "engine/sdk/AdMediationService.h"

#include "engine/data/ContentLibrary.h"
#include "engine/sdk/AdCover.h"
#include "engine/sdk/SimulatedAdNetwork.h"

namespace engine {

AdMediationService::AdMediationService(World& world) : world_(world) {
    settings_ = AdMediationSettings::Load(world.Service<ContentLibrary>().source());
    mediation_ = std::make_shared<SimulatedAdNetwork>(world_, settings_, nullptr);
    AdCover::Of(world);  // covers a network advertisement left without its overlay
}

AdMediationService::~AdMediationService() = default;

void AdMediationService::Install(std::shared_ptr<AdMediation> mediation) {
    // A null argument keeps the current implementation, so mediation() always has an object to
    // dereference.
    if (mediation) mediation_ = std::move(mediation);
}

void AdMediationService::Configure(const AdMediationSettings& settings, std::shared_ptr<AdNetworkPolicy> policy) {
    settings_ = settings;
    mediation_.reset();  // the old network leaves the frame before the new one joins it
    mediation_ = std::make_shared<SimulatedAdNetwork>(world_, settings_, std::move(policy));
}

}  // namespace engine
