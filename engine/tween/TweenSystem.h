#pragma once
// The tweens of one world, stepped once per frame at FramePhase::Tweens on game (scaled) time.
//
// Timing rules:
//   - A tween created during a frame starts at that frame's game time: the frame's own time
//     does not advance it, but the frame's tween step already visits it (even one created by
//     a completion during that step). So a zero-duration tween created in Update, a routine or
//     a completion reaches its end value and completes in the same frame's tween step; one
//     created between frames does so in the next frame's tween step.
//   - Start values are read when the delay is over, not when the tween is created.
//   - Tweens that complete in the same step do so in creation order.
//   - Tweens keep running while their target's object is inactive; once the target is
//     destroyed (Destroy called on it or an ancestor) they end silently, without completion.
//   - A completion, like every getter and setter, runs inside World::Guard: a failure is
//     contained, logged with the target's path, and play goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

class TweenSystem : public WorldService {
public:
    /// Where the system's phase hook sits among the tween-phase hooks (animators run before).
    static constexpr int kPhaseOrder = 0;

    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The ease of new tweens that set none.
    Ease defaultEase = Ease::OutQuad;

    /// Starts a tween of `core` over `duration` seconds; target may be none.
    Tween Add(std::unique_ptr<TweenCore> core, float duration, TweenTarget target);
    /// Advances every tween by dt seconds of game time (the phase hook calls it).
    void Step(float dt);

    /// Kills the target's tweens (completing them first when asked); returns how many.
    int Kill(const TweenTarget& target, bool complete = false);
    /// Rewinds the target's tweens to their start values and pauses them; returns how many.
    int Rewind(const TweenTarget& target, bool includeDelay = true);
    /// Completes the target's tweens; returns how many.
    int Complete(const TweenTarget& target);
    /// Number of live tweens of the target (paused ones included).
    int CountOf(const TweenTarget& target) const;
    /// Live tweens in all.
    size_t activeCount() const;

private:
    friend class Tween;
    struct Record {
        uint64_t id = 0;
        std::unique_ptr<TweenCore> core;
        TweenTarget target;
        std::function<void()> onComplete;
        double elapsed = 0;  // since creation, delay included
        float delay = 0;
        float duration = 0;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        int64_t createdFrame = 0;
        bool relative = false;
        bool started = false;  // start values read
        bool paused = false;
        bool dead = false;
    };

    Record* Find(uint64_t id) const;
    bool TargetAlive(const Record& r) const;
    /// Reads the start values if the delay is over; false when the tween is still waiting.
    bool EnsureStarted(Record& r);
    void StepOne(Record& r, double dt);
    void ApplyAt(Record& r, double played);
    void Finish(Record& r);
    void CompleteNow(Record& r);
    void RewindNow(Record& r, bool includeDelay);
    /// Runs fn inside the world's containment boundary; kills the tween when it fails.
    bool Guarded(Record& r, const char* what, const std::function<void()>& fn);
    void Sweep();

    World& world_;
    int hookId_ = 0;
    uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<Record>> records_;
    std::unordered_map<uint64_t, Record*> byId_;
    int busy_ = 0;  // walks over records_ under way; sweeping waits for them
    bool needsSweep_ = false;
};

}  // namespace engine
