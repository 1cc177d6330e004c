#pragma once
// Picks the 3D render scale from measured frame times so the frame stays within its budget.
// Pure arithmetic: the window feeds it each frame's cost and applies the scale it returns.
//
// The cost is judged by the median of a short window of frames (one hitch moves nothing).
// Over budget, the scale drops at once to what the pixel count predicts will fit (cost taken
// as growing with the scale squared), never below the floor. Well under budget, it rises one
// step when that step is predicted to fit with room to spare. The band between the two is the
// hysteresis. Right at the budget (a display that paces frames hides the headroom) and below
// the ceiling, it tries one step up after a while; a try that goes over budget drops back and
// waits twice as long before the next.
#include <array>

namespace engine {

class DynamicResolution {
public:
    struct Settings {
        float budgetMs = 1000.0f / 60.0f;
        float floor = 0.5f;
        float ceiling = 1.0f;
        float step = 0.125f;
        /// Over budget means a median above budget × this.
        float overBudget = 1.1f;
        /// A step up is taken when its predicted cost is below budget × this.
        float raiseBelow = 0.8f;
        /// Frames at a steady scale between tries of a step up while on budget.
        int probeFrames = 600;
    };
    static constexpr int kWindow = 15;

    DynamicResolution();
    explicit DynamicResolution(Settings settings);

    /// Feeds one frame's measured cost in milliseconds; returns the scale for the next frames.
    /// Costs that are not finite or not positive are ignored.
    float Update(double frameMs);
    /// The scale in use.
    float scale() const { return scale_; }
    /// Changes the budget (the frame-rate cap changed); the gathered frames stay.
    void SetBudget(float budgetMs) { settings_.budgetMs = budgetMs; }
    const Settings& settings() const { return settings_; }

private:
    void Change(float scale);
    float Median() const;
    float Snap(float scale) const;

    Settings settings_;
    float scale_;
    std::array<float, kWindow> samples_{};
    int count_ = 0;
    int next_ = 0;
    int steadyFrames_ = 0;
    int probeWait_;
    bool probing_ = false;
    float probedFrom_ = 0;
};

}  // namespace engine
