#pragma once
// Runs the routines of one world. Each routine belongs to a component and dies with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Component;
struct TimeState;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;

    /// Starts a routine for owner and runs it up to its first wait; returns its id.
    uint64_t Start(Component* owner, Routine routine, std::string name);
    /// Stops the owner's routines with that name.
    void Stop(Component* owner, std::string_view name);
    void Stop(Component* owner, uint64_t id);
    void StopAll(Component* owner);
    bool IsRunning(const Component* owner, std::string_view name) const;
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
        Component* owner;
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

    const TimeState& time_;
    std::vector<std::unique_ptr<Task>> tasks_;
    uint64_t nextId_ = 1;
    bool needsSweep_ = false;
};

}  // namespace engine
