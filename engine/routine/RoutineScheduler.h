#pragma once
// Runs the routines of one world. Each routine belongs to an owner (a component, named by its
// handle) and dies with it; the scheduler knows owners only by key, so it sits below the scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

/// A routine's owner as the scheduler sees it: an opaque key, 0 for none.
using RoutineOwner = uint64_t;

/// What the scheduler asks of whoever keeps the owners (the world): the count of live routines
/// each owner carries, so that stopping the routines of an owner with none costs nothing, and a
/// name for log lines.
class RoutineOwners {
public:
    virtual int RoutineCount(RoutineOwner owner) const = 0;
    virtual void AddRoutineCount(RoutineOwner owner, int delta) = 0;
    virtual std::string RoutineOwnerName(RoutineOwner owner) const = 0;

protected:
    ~RoutineOwners() = default;
};

/// The clocks that waits are measured on, read where they live (the world's time).
struct RoutineClock {
    const double& time;      // game time, scaled
    const double& realtime;  // real time since start-up
    const int64_t& frame;    // frame count
};

class RoutineScheduler {
public:
    RoutineScheduler(RoutineClock clock, RoutineOwners& owners) : clock_(clock), owners_(owners) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;

    /// Starts a routine for owner and runs it up to its first wait; returns its id.
    uint64_t Start(RoutineOwner owner, Routine routine, std::string name);
    /// Stops the owner's routines with that name.
    void Stop(RoutineOwner owner, std::string_view name);
    void Stop(RoutineOwner owner, uint64_t id);
    void StopAll(RoutineOwner owner);
    bool IsRunning(RoutineOwner owner, std::string_view name) const;
    /// Resumes every routine whose wait is over (the routine step of a frame).
    void Step();
    /// Routines alive now.
    size_t count() const;
    /// Ends every routine (the world is going away).
    void Clear();

    // Used by the wait awaiters.
    static void SuspendCurrent(co::coroutine_handle<> h, int kind, double amount, std::function<bool()> pred);

private:
    enum WaitKind { kScaled = 0, kReal = 1, kFrame = 2, kUntil = 3 };
    friend struct WaitForSeconds;
    friend struct WaitForSecondsRealtime;
    friend struct NextFrame;
    friend struct WaitUntil;

    struct Task {
        uint64_t id;
        RoutineOwner owner;
        std::string name;
        Routine::Handle root;
        co::coroutine_handle<> resumePoint;
        int waitKind = kFrame;
        double until = 0;
        int64_t resumeFrame = 0;
        std::function<bool()> predicate;
        bool dead = false;
        bool running = false;
    };

    void Resume(Task& task);
    bool Due(const Task& task) const;
    void Kill(Task& task);
    void Sweep();

    RoutineClock clock_;
    RoutineOwners& owners_;
    std::vector<std::unique_ptr<Task>> tasks_;
    uint64_t nextId_ = 1;
    bool needsSweep_ = false;
};

}  // namespace engine
