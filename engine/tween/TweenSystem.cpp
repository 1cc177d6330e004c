/*
 * Owns the tween records and drives them from a world phase hook. Each step checks the target,
 * advances the clock, captures start values once the delay is over, then either applies an eased
 * point or finishes the tween. Ending a tween only marks its record dead; Sweep later removes it
 * from both the list and the id map. The busy_ counter holds sweeping back while a walk is under
 * way, since getters, setters and completions can call back into the system.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Float frame times summed over a second miss exact sums by a few ulps; routines use the same.
constexpr double kSlack = 1e-6;
}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {
    hookId_ = world_.AddPhaseHook(FramePhase::Tweens, [this](float dt) { Step(dt); }, kPhaseOrder);
}

// The hook's lambda captures this, so it must not outlive the system.
TweenSystem::~TweenSystem() { world_.RemovePhaseHook(hookId_); }

Tween TweenSystem::Add(std::unique_ptr<TweenCore> core, float duration, TweenTarget target) {
    auto r = std::make_unique<Record>();
    r->id = nextId_++;
    r->core = std::move(core);
    r->target = target;
    r->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    r->ease = defaultEase;
    r->createdFrame = world_.time.frameCount;
    Record* raw = r.get();
    records_.push_back(std::move(r));
    // The map borrows the pointer from records_. It stays valid when the vector grows, because
    // only the unique_ptr moves, not the record.
    byId_[raw->id] = raw;
    return Tween(this, raw->id);
}

TweenSystem::Record* TweenSystem::Find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

bool TweenSystem::TargetAlive(const Record& r) const {
    switch (r.target.kind) {
    case TweenTarget::Kind::None: return true;
    case TweenTarget::Kind::Object: {
        const GameObject* go = world_.ResolveObject(r.target.handle);
        return go && !go->isDestroyPending();
    }
    case TweenTarget::Kind::Component: {
        const Component* c = world_.ResolveComponent(r.target.handle);
        return c && !c->gameObject()->isDestroyPending();
    }
    }
    return false;
}

bool TweenSystem::Guarded(Record& r, const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        // Hand the failure to the world's boundary so it is counted and logged like any other.
        std::exception_ptr failure = std::current_exception();
        const Component* c = nullptr;
        std::string label = what;
        if (r.target.kind == TweenTarget::Kind::Component) {
            c = world_.ResolveComponent(r.target.handle);
        } else if (r.target.kind == TweenTarget::Kind::Object) {
            if (const GameObject* go = world_.ResolveObject(r.target.handle)) label += " of " + go->path();
        }
        world_.Guard(c, label.c_str(), [&] { std::rethrow_exception(failure); });
        // A tween whose getter, setter or completion threw is dropped, so the same failure does
        // not repeat every frame.
        r.dead = true;
        needsSweep_ = true;
        return false;
    }
}

bool TweenSystem::EnsureStarted(Record& r) {
    if (r.started) return true;
    // The slack lets a delay of 1 end when the summed frame times reach only 0.9999995.
    if (r.elapsed + kSlack < r.delay) return false;
    r.core->Capture();
    if (r.relative) r.core->MakeRelative();
    r.started = true;
    return true;
}

// Needs a duration above 0, which StepOne ensures by finishing zero-length tweens first. With
// duration 2 and played 2.5, loop is 1 and local is 0.25; a Yoyo tween runs that odd loop
// backwards, so the curve is evaluated at 0.75.
void TweenSystem::ApplyAt(Record& r, double played) {
    const double d = r.duration;
    const double loop = std::floor(played / d);
    const double local = std::clamp((played - loop * d) / d, 0.0, 1.0);
    const bool backwards = r.loopType == LoopType::Yoyo && static_cast<int64_t>(loop) % 2 == 1;
    r.core->Apply(EaseValue(r.ease, static_cast<float>(backwards ? 1.0 - local : local)));
}

void TweenSystem::Finish(Record& r) {
    // Completing an endless tween by hand counts as one loop, so it lands on the end value. A Yoyo
    // tween with 2 loops finishes back at its start, one with 3 at its end.
    const int loops = r.duration > 0 ? std::max(1, r.loops) : 1;
    const bool endsBack = r.loopType == LoopType::Yoyo && (loops - 1) % 2 == 1;
    r.core->Apply(endsBack ? 0.0f : 1.0f);
    // Dead before the completion runs, so a completion that kills or completes this tween
    // (or its whole target) cannot run it twice.
    r.dead = true;
    needsSweep_ = true;
    if (r.onComplete) {
        // Moved to a local so that the callback and whatever it captured are released when this
        // block ends.
        std::function<void()> callback = std::move(r.onComplete);
        r.onComplete = nullptr;
        Guarded(r, "tween completion", callback);
    }
}

void TweenSystem::StepOne(Record& r, double dt) {
    if (!TargetAlive(r)) {
        r.dead = true;
        needsSweep_ = true;
        return;
    }
    if (r.paused) return;
    r.elapsed += dt;
    if (r.elapsed + kSlack < r.delay) return;
    Guarded(r, "tween", [&] {
        EnsureStarted(r);
        const double played = std::max(0.0, r.elapsed - r.delay);
        const bool forever = r.loops < 0 && r.duration > 0;
        // Three loops of 0.5 seconds finish at 1.5 seconds played, delay not counted. A zero
        // duration gives a total of 0 and finishes on the first visit after the delay, even with
        // loops at -1.
        const double total = r.duration * std::max(1, r.loops);
        if (!forever && played + kSlack >= total) Finish(r);
        else ApplyAt(r, played);
    });
}

void TweenSystem::Step(float dt) {
    ++busy_;
    const int64_t frame = world_.time.frameCount;
    // By index: completions may add tweens, which this same step visits.
    for (size_t i = 0; i < records_.size(); ++i) {
        // The reference survives tweens added during the step, because records live on the heap
        // and busy_ keeps Sweep from freeing them.
        Record& r = *records_[i];
        if (r.dead) continue;
        StepOne(r, r.createdFrame == frame ? 0.0 : static_cast<double>(dt));
    }
    --busy_;
    Sweep();
}

void TweenSystem::CompleteNow(Record& r) {
    if (r.dead) return;
    if (!TargetAlive(r)) {
        r.dead = true;
        needsSweep_ = true;
        return;
    }
    Guarded(r, "tween", [&] {
        // Completing during the delay skips the rest of it, but the start values must still be
        // read: a relative end, or a Yoyo tween that ends back at its start, depends on them.
        if (!r.started) {
            r.core->Capture();
            if (r.relative) r.core->MakeRelative();
            r.started = true;
        }
        Finish(r);
    });
}

void TweenSystem::RewindNow(Record& r, bool includeDelay) {
    if (r.dead) return;
    if (r.started && TargetAlive(r)) Guarded(r, "tween", [&] { r.core->Apply(0.0f); });
    // With a delay of 1, an elapsed time of 2.5 drops to 1, so Play starts moving at once; at 0.4
    // it stays, and the remaining 0.6 still has to pass. The started flag is kept, so a replay
    // uses the start values already captured.
    r.elapsed = includeDelay ? 0.0 : std::min<double>(r.elapsed, r.delay);
    r.paused = true;
}

int TweenSystem::Kill(const TweenTarget& target, bool complete) {
    int n = 0;
    ++busy_;
    // Tweens that completions start meanwhile are not this call's business.
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = *records_[i];
        // The dead check also skips tweens that a completion earlier in this walk has ended, so
        // they are not counted here.
        if (r.dead || !(r.target == target)) continue;
        ++n;
        if (complete) {
            CompleteNow(r);
        } else {
            r.dead = true;
            needsSweep_ = true;
        }
    }
    --busy_;
    Sweep();
    return n;
}

int TweenSystem::Rewind(const TweenTarget& target, bool includeDelay) {
    int n = 0;
    ++busy_;
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = *records_[i];
        if (r.dead || !(r.target == target)) continue;
        RewindNow(r, includeDelay);
        ++n;
    }
    --busy_;
    Sweep();
    return n;
}

int TweenSystem::Complete(const TweenTarget& target) { return Kill(target, true); }

int TweenSystem::CountOf(const TweenTarget& target) const {
    int n = 0;
    for (const auto& rec : records_)
        if (!rec->dead && rec->target == target && TargetAlive(*rec)) ++n;
    return n;
}

// Unlike CountOf, this does not check targets, so a tween whose target is gone still counts until
// a step or a completion attempt marks it dead.
size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (const auto& rec : records_)
        if (!rec->dead) ++n;
    return n;
}

void TweenSystem::Sweep() {
    // Walks can nest, for example when a completion kills another target's tweens, so only the
    // outermost one gets past this test.
    if (!needsSweep_ || busy_ > 0) return;
    needsSweep_ = false;
    // The ids go first, while the records still exist to supply them; otherwise the map would keep
    // pointers to freed records.
    for (const auto& rec : records_)
        if (rec->dead) byId_.erase(rec->id);
    std::erase_if(records_, [](const std::unique_ptr<Record>& rec) { return rec->dead; });
}

}  // namespace engine
