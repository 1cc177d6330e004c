#include "engine/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A display that paces frames puts them right at the budget: a little over is on budget.
// Frames well under it show the headroom honestly, and the prediction alone decides.
constexpr float kPaced = 1.02f;
constexpr float kPacedBelow = 0.95f;
}  // namespace

DynamicResolution::DynamicResolution() : DynamicResolution(Settings{}) {}

DynamicResolution::DynamicResolution(Settings settings)
    : settings_(settings), scale_(settings.ceiling), probeWait_(settings.probeFrames) {}

float DynamicResolution::Snap(float scale) const {
    // Down to a whole number of steps below the ceiling, so sizes repeat and targets are reused.
    const float steps = std::ceil((settings_.ceiling - scale) / settings_.step - 1e-4f);
    return std::clamp(settings_.ceiling - steps * settings_.step, settings_.floor, settings_.ceiling);
}

float DynamicResolution::Median() const {
    std::array<float, kWindow> sorted = samples_;
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    return sorted[kWindow / 2];
}

void DynamicResolution::Change(float scale) {
    scale_ = scale;
    count_ = next_ = steadyFrames_ = 0;  // frames at the old scale say nothing about the new one
}

float DynamicResolution::Update(double frameMs) {
    if (!std::isfinite(frameMs) || frameMs <= 0) return scale_;
    samples_[static_cast<size_t>(next_)] = static_cast<float>(frameMs);
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    ++steadyFrames_;
    if (count_ < kWindow) return scale_;

    const float budget = settings_.budgetMs;
    const float median = Median();
    if (probing_) {
        probing_ = false;
        if (median > budget * kPaced) {
            probeWait_ = std::min(probeWait_ * 2, settings_.probeFrames * 16);
            Change(probedFrom_);
            return scale_;
        }
        probeWait_ = settings_.probeFrames;
    }
    if (median > budget * settings_.overBudget) {
        if (scale_ <= settings_.floor) return scale_;
        const float fit = Snap(scale_ * std::sqrt(budget / median));
        Change(std::max(std::min(fit, scale_ - settings_.step), settings_.floor));
        return scale_;
    }
    if (scale_ >= settings_.ceiling) return scale_;
    const float up = std::min(scale_ + settings_.step, settings_.ceiling);
    const float predicted = median * (up / scale_) * (up / scale_);
    if (predicted < budget * settings_.raiseBelow) {
        Change(up);
    } else if (median >= budget * kPacedBelow && median <= budget * kPaced && steadyFrames_ >= probeWait_) {
        probing_ = true;
        probedFrom_ = scale_;
        Change(up);
    }
    return scale_;
}

}  // namespace engine
