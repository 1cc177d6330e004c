#pragma once
// Tween: a small handle to one running tween, returned by every Tweens::DO... call so that
// options chain: Tweens::DOMove(t, to, 1).SetEase(Ease::InQuad).SetDelay(1).OnComplete(fn).
// A handle to a tween that has completed or been killed is inert: every call does nothing.
// Handles are plain values, valid for as long as their world lives.
#include <cstdint>
#include <functional>

#include "engine/scene/Enum.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenSystem;

/// How a looping tween starts each new loop: from the start again, or back the way it came.
SH_ENUM(LoopType, Restart, Yoyo)

class Tween {
public:
    /// An inert handle.
    Tween() = default;

    /// The easing curve (default: the system's default ease, OutQuad).
    Tween& SetEase(Ease ease);
    /// Seconds of game time before the tween starts; its start values are read when it ends.
    Tween& SetDelay(float seconds);
    /// Plays `loops` times in all (-1: forever); ignored for a zero duration.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    /// Called once when the tween completes (never when it is killed or its target dies).
    Tween& OnComplete(std::function<void()> callback);

    /// Ends the tween; with complete, first jumps to the end and calls its completion.
    void Kill(bool complete = false);
    /// Jumps to the end and calls the completion.
    void Complete();
    /// Puts back the start values and pauses; with includeDelay the delay runs again on Play.
    void Rewind(bool includeDelay = true);
    /// Resumes a paused or rewound tween.
    void Play();
    /// Stops the clock of the tween; values stay where they are.
    void Pause();
    /// Rewinds and plays again.
    void Restart(bool includeDelay = true);

    /// True until the tween completes or is killed.
    bool IsActive() const;
    /// True while active and not paused.
    bool IsPlaying() const;
    /// Seconds of game time since it was created (the delay included).
    float Elapsed() const;
    /// Identifies the tween within its world (0 for an inert handle).
    uint64_t id() const { return id_; }

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, uint64_t id) : system_(system), id_(id) {}
    TweenSystem* system_ = nullptr;
    uint64_t id_ = 0;
};

}  // namespace engine
