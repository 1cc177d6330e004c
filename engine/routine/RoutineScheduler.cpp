#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/base/Debug.h"

namespace engine {
namespace {
// Which task is running and which scheduler it belongs to; a stack, because a routine may
// start another one synchronously.
struct Running {
    RoutineScheduler* scheduler;
    void* task;
};
// One stack serves all schedulers: an awaiter is handed only a coroutine handle, and the top entry
// tells it whose wait it is recording.
std::vector<Running>& RunningStack() {
    static std::vector<Running> stack;
    return stack;
}
// Waits compare clocks that are sums of float frame times; forgive their rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // The owners' keeper may be half gone by now: free the frames without telling it.
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
}

uint64_t RoutineScheduler::Start(RoutineOwner owner, Routine routine, std::string name) {
    if (!routine.valid()) return 0;
    auto task = std::make_unique<Task>();
    task->id = nextId_++;
    task->owner = owner;
    task->name = std::move(name);
    task->root = routine.Release();
    task->resumePoint = task->root;
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    if (owner) owners_.AddRoutineCount(owner, 1);
    uint64_t id = ref.id;
    Resume(ref);
    return id;
}

void RoutineScheduler::SuspendCurrent(co::coroutine_handle<> h, int kind, double amount, std::function<bool()> pred) {
    auto& stack = RunningStack();
    if (stack.empty()) return;  // awaited outside the scheduler: the frame just stays suspended
    Running top = stack.back();
    Task& task = *static_cast<Task*>(top.task);
    const RoutineClock& t = top.scheduler->clock_;
    task.resumePoint = h;
    task.waitKind = kind;
    task.predicate = std::move(pred);
    switch (kind) {
    case kScaled: task.until = t.time + amount; break;
    case kReal: task.until = t.realtime + amount; break;
    default: break;
    }
    // Every wait lasts at least until the next frame.
    task.resumeFrame = t.frame + 1;
}

bool RoutineScheduler::Due(const Task& task) const {
    if (clock_.frame < task.resumeFrame) return false;
    switch (task.waitKind) {
    case kScaled: return clock_.time + kTimeSlack >= task.until;
    case kReal: return clock_.realtime + kTimeSlack >= task.until;
    case kUntil: return !task.predicate || task.predicate();
    default: return true;
    }
}

void RoutineScheduler::Resume(Task& task) {
    auto& stack = RunningStack();
    stack.push_back({this, &task});
    task.running = true;
    try {
        routine_detail::ResumeChain(task.resumePoint);
    } catch (...) {
        // Routine frames catch their own exceptions; this guards against a throwing awaiter.
        task.root.promise().error = std::current_exception();
        task.dead = true;
    }
    task.running = false;
    stack.pop_back();

    if (task.root.done() || task.dead) {
        if (auto err = task.root.promise().error) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            std::string who = task.owner ? owners_.RoutineOwnerName(task.owner) : std::string("(no owner)");
            Debug::LogError(who + ": routine" + (task.name.empty() ? "" : " '" + task.name + "'") +
                            " stopped: " + what);
        }
        Kill(task);
    }
}

void RoutineScheduler::Kill(Task& task) {
    if (!task.dead) {
        task.dead = true;
        if (task.owner) owners_.AddRoutineCount(task.owner, -1);
    }
    needsSweep_ = true;
    // A frame that is executing right now is destroyed after it suspends (in Sweep).
    if (!task.running && task.root) {
        task.root.destroy();
        task.root = {};
    }
}

void RoutineScheduler::Stop(RoutineOwner owner, std::string_view name) {
    if (!owner || owners_.RoutineCount(owner) == 0) return;
    for (auto& t : tasks_)
        if (!t->dead && t->owner == owner && t->name == name) Kill(*t);
}

void RoutineScheduler::Stop(RoutineOwner owner, uint64_t id) {
    for (auto& t : tasks_)
        if (!t->dead && t->owner == owner && t->id == id) Kill(*t);
}

void RoutineScheduler::StopAll(RoutineOwner owner) {
    if (!owner || owners_.RoutineCount(owner) == 0) return;
    for (auto& t : tasks_)
        if (!t->dead && t->owner == owner) Kill(*t);
}

bool RoutineScheduler::IsRunning(RoutineOwner owner, std::string_view name) const {
    if (!owner || owners_.RoutineCount(owner) == 0) return false;
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&](const auto& t) { return !t->dead && t->owner == owner && t->name == name; });
}

void RoutineScheduler::Step() {
    // Routines started during this step already ran to their first wait; they wait a frame.
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        // A resumed routine may start others and make tasks_ reallocate. Indexing stays valid
        // then, and the reference does too, because each Task has its own heap allocation.
        Task& t = *tasks_[i];
        if (!t.dead && Due(t)) Resume(t);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (!needsSweep_) return;
    // needsSweep_ stays set on this path, so a later Step does the work.
    if (!RunningStack().empty()) return;  // never free a task while any routine runs
    needsSweep_ = false;
    for (auto& t : tasks_)
        if (t->dead && t->root) {
            t->root.destroy();
            t->root = {};
        }
    std::erase_if(tasks_, [](const auto& t) { return t->dead; });
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->dead; }));
}

void RoutineScheduler::Clear() {
    // Kill writes to the owner's routineCount_, so owners of live tasks must still exist here.
    for (auto& t : tasks_) Kill(*t);
    for (auto& t : tasks_)
        if (t->root) {
            t->root.destroy();
            t->root = {};
        }
    tasks_.clear();
    needsSweep_ = false;
}

void WaitForSeconds::await_suspend(co::coroutine_handle<> h) const {
    // The kind numbers passed by the four awaiters must match WaitKind, since SuspendCurrent and
    // Due switch on its names.
    RoutineScheduler::SuspendCurrent(h, 0, seconds, nullptr);
}
void WaitForSecondsRealtime::await_suspend(co::coroutine_handle<> h) const {
    RoutineScheduler::SuspendCurrent(h, 1, seconds, nullptr);
}
void NextFrame::await_suspend(co::coroutine_handle<> h) const { RoutineScheduler::SuspendCurrent(h, 2, 0, nullptr); }
void WaitUntil::await_suspend(co::coroutine_handle<> h) const {
    RoutineScheduler::SuspendCurrent(h, 3, 0, predicate);
}

}  // namespace engine
