/*
 * Forwards each handle call to the record that the tween system keeps under the handle's id. The
 * record is looked up afresh every time and no pointer is kept, so a handle without a system, or
 * whose record has been swept, falls through to a no-op or a neutral result.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenSystem.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr)
        r->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) {
        // Any negative count means forever and 0 becomes 1, so -5 is stored as -1.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->relative = relative;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // A dead record can still be found until the sweep, but its completion will not run again, so
    // a new callback is not stored.
    if (auto* r = system_ ? system_->Find(id_) : nullptr; r && !r->dead) r->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    auto* r = system_ ? system_->Find(id_) : nullptr;
    if (!r || r->dead) return;
    if (complete) {
        system_->CompleteNow(*r);
    } else {
        r->dead = true;
        system_->needsSweep_ = true;
    }
    // May free the record at once, so r must not be used after this; during a walk over the
    // records the removal waits.
    system_->Sweep();
}

void Tween::Complete() { Kill(true); }

void Tween::Rewind(bool includeDelay) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) system_->RewindNow(*r, includeDelay);
}

void Tween::Play() {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->paused = false;
}

void Tween::Pause() {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->paused = true;
}

void Tween::Restart(bool includeDelay) {
    Rewind(includeDelay);
    Play();
}

bool Tween::IsActive() const {
    auto* r = system_ ? system_->Find(id_) : nullptr;
    return r && !r->dead && system_->TargetAlive(*r);
}

bool Tween::IsPlaying() const {
    auto* r = system_ ? system_->Find(id_) : nullptr;
    // IsActive must come first: it is false for a null r, which keeps the dereference from
    // running.
    return IsActive() && !r->paused;
}

float Tween::Elapsed() const {
    auto* r = system_ ? system_->Find(id_) : nullptr;
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

}  // namespace engine
