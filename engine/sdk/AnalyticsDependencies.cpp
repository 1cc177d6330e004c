/*
 * Finds out whether the installed analytics sink can take events and reports the answer from a
 * main-thread hook. CheckAndFixDependenciesAsync reads the sink on the calling thread, gives a
 * copy of its file path to a worker that runs CheckFile, and the worker posts the result to
 * queue_. The Input-phase hook set up by the constructor drains that queue, so the callback runs
 * inside a frame.
 */
#include "engine/sdk/AnalyticsDependencies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "engine/base/Debug.h"
#include "engine/sdk/Analytics.h"

namespace engine {
namespace {
constexpr int kHookOrder = 100;

// A read-only volume (EROFS) counts as a permission problem, while ENOSPC or ENOTDIR gives
// UnavailableOther.
DependencyStatus FromErrno(int e) {
    return e == EACCES || e == EPERM || e == EROFS ? DependencyStatus::UnavailablePermission
                                                    : DependencyStatus::UnavailableOther;
}
}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

AnalyticsDependencies::AnalyticsDependencies(World& world) : world_(world) {
    hook_ = world_.AddPhaseHook(
        FramePhase::Input,
        [this](float) {
            queue_.Drain([this](const std::function<void()>& fn) { world_.Guard(nullptr, "analytics dependencies", fn); });
        },
        kHookOrder);
}

// The hook goes first because its lambda captures this. The threads are swapped out under the lock
// and joined without it, and the queue is cleared last, since a worker may post its answer right
// up to its end.
AnalyticsDependencies::~AnalyticsDependencies() {
    world_.RemovePhaseHook(hook_);
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    queue_.Clear();
}

DependencyStatus AnalyticsDependencies::CheckFile(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            why = "cannot create " + file.parent_path().string() + ": " + ec.message();
            return FromErrno(ec.value());
        }
    }
    // Appending nothing: the check must not change the events already written.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved at once: building the message below may call functions that change errno.
        const int e = errno;
        why = "cannot write " + file.string() + ": " + std::strerror(e);
        return FromErrno(e);
    }
    ::close(fd);
    return DependencyStatus::Available;
}

void AnalyticsDependencies::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Read on the main thread: the sink may be swapped only there.
    std::optional<std::filesystem::path> file;
    bool haveSink = Analytics::Sink() != nullptr;
    // The cast gives null for a missing sink and for one of another type; the second case leaves
    // file empty and ends as Available without touching the disk.
    if (const auto* lines = dynamic_cast<const JsonLinesAnalytics*>(Analytics::Sink())) file = lines->file();
    auto check = [this, file, haveSink, done = std::move(done)] {
        std::string why;
        DependencyStatus status = DependencyStatus::Available;
        if (!haveSink) {
            status = DependencyStatus::UnavailableMissing;
            why = "no analytics sink is installed";
        } else if (file) {
            status = CheckFile(*file, why);
        }
        queue_.Post([status, why, done] {
            if (!why.empty()) Debug::Log("analytics: " + why);
            if (done) done(status);
        });
    };
#ifdef __EMSCRIPTEN__
    check();  // no threads in the browser; the answer still arrives on a later frame
#else
    std::lock_guard lock(mutex_);
    workers_.emplace_back(std::move(check));
#endif
}

}  // namespace engine
