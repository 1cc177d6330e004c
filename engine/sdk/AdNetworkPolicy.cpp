/*
 * Decides the simulated network's outcomes by comparing shares from a private copy of the settings
 * with draws from a seeded generator, so the same seed and the same order of calls repeat the same
 * outcomes.
 */
#include "engine/sdk/AdNetworkPolicy.h"

namespace engine {

SettingsAdPolicy::SettingsAdPolicy(const AdMediationSettings& settings)
    : settings_(settings), random_(static_cast<uint64_t>(settings.seed)) {}

bool SettingsAdPolicy::Roll(double share) {
    // The extremes are settled without a draw, so a share of 0 or 1 does not advance the random
    // sequence.
    if (share <= 0) return false;
    if (share >= 1) return true;
    return random_.NextFloat(0.0f, 1.0f) < static_cast<float>(share);
}

AdLoadOutcome SettingsAdPolicy::Load(AdFormat) {
    AdLoadOutcome o;
    o.latency = settings_.loadLatency;
    if (Roll(settings_.loadFailureRate)) {
        o.filled = false;
        o.error = {AdError::kLoadFailed, "load failed (injected)"};
    } else if (!Roll(settings_.fillRate)) {
        // Fill is rolled only after the failure roll misses: with a failure rate of 0.2 and a fill
        // rate of 0.5, 20% fail, 40% find no fill and 40% load.
        o.filled = false;
        o.error = {AdError::kNoFill, "no fill"};
    }
    return o;
}

AdShowOutcome SettingsAdPolicy::Show(AdFormat format) {
    AdShowOutcome o;
    o.length = settings_.adLength;
    if (Roll(settings_.showFailureRate)) {
        o.fails = true;
        o.error = {AdError::kShowFailed, "show failed (injected)"};
    } else if (format == AdFormat::RewardedVideo) {
        o.closesEarly = Roll(settings_.closeBeforeRewardRate);
    }
    return o;
}

double SettingsAdPolicy::Revenue(AdFormat) { return settings_.revenuePerImpression; }

}  // namespace engine
