/*
 * Turns ad event arguments into readable log text, with a shared formatter for optional revenue,
 * and works out the whole-second countdown of a running advertisement.
 */
#include "engine/sdk/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {
// An absent revenue gives "none", so it stays distinct from a reported 0, which prints as "0".
std::string Revenue(const std::optional<double>& revenue) {
    if (!revenue) return "none";
    char buf[32];
    // Six significant digits keep tiny amounts visible: 0.0000004 prints as 4e-07, where
    // std::to_string would give 0.000000.
    std::snprintf(buf, sizeof buf, "%.6g", *revenue);
    return buf;
}
}  // namespace

std::string Describe(const AdError& e) { return "error " + std::to_string(e.code) + ": " + e.description; }

std::string Describe(const AdPlacement& p) {
    return "placement " + p.placementName + ", reward " + p.rewardName + " x " + std::to_string(p.rewardAmount);
}

std::string Describe(const AdInfo& i) {
    return "ad unit " + i.adUnit + ", network " + i.adNetwork + ", instance " + i.instanceName + ", revenue " +
           Revenue(i.revenue);
}

std::string Describe(const ImpressionData& d) {
    return "impression: network " + d.adNetwork + ", ad unit " + d.adUnit + ", placement " + d.placement +
           ", instance " + d.instanceName + " (" + d.instanceId + "), country " + d.country + ", revenue " +
           Revenue(d.revenue);
}

std::string Describe(const OfferwallCredit& c) {
    return "credits " + std::to_string(c.credits) + ", total " + std::to_string(c.totalCredits) +
           (c.totalCreditsFlag ? " (total only)" : "");
}

int AdSecondsLeft(double endsAt, double now) {
    // The small bias absorbs floating-point noise: 3.0000000001 s left gives 3, not 4, while 2.1
    // gives 3. At zero, ceil(-1e-6) still casts to 0.
    return static_cast<int>(std::ceil(std::max(0.0, endsAt - now) - 1e-6));
}

}  // namespace engine
