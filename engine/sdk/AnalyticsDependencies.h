#pragma once
// The analytics service's dependency check, local implementation: can the events file be
// written? The "fix" creates its folder when missing. The check runs on a worker thread; its
// completion is delivered on the main thread, from an input-phase hook (the debug log is not
// safe to write from other threads).
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/World.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

/// The outcome of the check.
enum class DependencyStatus {
    Available,
    /// No analytics sink is installed: events go nowhere.
    UnavailableMissing,
    /// The file or its folder may not be written.
    UnavailablePermission,
    /// Anything else (a file where the folder should be, a full disk, ...).
    UnavailableOther,
};

/// "Available", "UnavailableMissing", ...
const char* ToString(DependencyStatus status);

class AnalyticsDependencies final : public WorldService {
public:
    explicit AnalyticsDependencies(World& world);
    /// Waits for a check still running; its completion is dropped.
    ~AnalyticsDependencies() override;
    AnalyticsDependencies(const AnalyticsDependencies&) = delete;
    AnalyticsDependencies& operator=(const AnalyticsDependencies&) = delete;

    /// The service of a world (created on first use).
    static AnalyticsDependencies& Of(World& world) { return world.Service<AnalyticsDependencies>(); }

    /// Checks (and fixes what it can for) the installed analytics sink; `done` runs on the
    /// main thread on a later frame. A sink that writes no file is available as it is.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    /// The check itself for one file (blocking): creates the folder, opens the file to append.
    static DependencyStatus CheckFile(const std::filesystem::path& file, std::string& why);

private:
    World& world_;
    int hook_ = 0;
    MainThreadQueue queue_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace engine
