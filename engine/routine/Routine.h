#pragma once
// Routines: resumable timed sequences written as C++20 coroutines and owned by a component.
//
//     Routine Items::OpenLater() {
//         co_await WaitForSeconds(2);   // game time: frozen while the time scale is 0
//         OpenDoor();
//         co_await NextFrame();
//         co_await FlashLight();        // another Routine runs to its end inside this one
//     }
//     StartRoutine(OpenLater(), "open");
//
// A started routine runs at once up to its first wait. A wait of t resumes on the first frame
// at which at least t has elapsed; a wait of 0 or less resumes on the next frame.
#include <exception>
#include <functional>
#include <utility>

#include "engine/routine/CoroutineCompat.h"

namespace engine {

/// Handing control from one routine frame to the next (a child starting, a finished child's
/// parent going on) goes through the driver's loop instead of a handle returned from
/// await_suspend: that symmetric form needs tail calls, which WebAssembly only has in some
/// browsers. The frame posts the next handle here and suspends; the driver resumes it.
namespace routine_detail {
inline co::coroutine_handle<>& NextHandle() {
    static co::coroutine_handle<> next;
    return next;
}
/// Resumes h, then every frame handed on from it, until one truly waits or the chain ends.
inline void ResumeChain(co::coroutine_handle<> h) {
    co::coroutine_handle<>& next = NextHandle();
    const co::coroutine_handle<> outer = std::exchange(next, {});
    struct Restore {
        co::coroutine_handle<>& slot;
        co::coroutine_handle<> value;
        ~Restore() { slot = value; }
    } restore{next, outer};
    while (h) {
        h.resume();
        h = std::exchange(next, {});
    }
}
}  // namespace routine_detail

class Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept {
            if (auto next = h.promise().continuation) routine_detail::NextHandle() = next;
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::exception_ptr error;
        co::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    /// Awaiting a routine from another runs it inside the caller's task until it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(co::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        routine_detail::NextHandle() = h_;
    }
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

/// Waits a number of seconds of game time (scaled by the time scale).
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits a number of seconds of real time (not scaled, runs while the game is paused).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits until the predicate is true, tested once per frame (first on the next frame).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
