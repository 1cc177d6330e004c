#pragma once
// The analytics service the game logs its events to. A sink is chosen at start-up: the
// JSON-lines file by default, a recorder in tests.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/LineFile.h"

namespace engine {

class AnalyticsUploader;

/// One event parameter value.
using AnalyticsValue = std::variant<int64_t, double, std::string>;
/// Parameters in the order the caller gave them.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    /// Records one event; never throws.
    virtual void LogEvent(std::string_view name, const AnalyticsParams& params) = 0;
};

/// Keeps every event in memory, for tests.
class RecordingAnalytics final : public AnalyticsSink {
public:
    struct Event {
        std::string name;
        AnalyticsParams params;
    };
    void LogEvent(std::string_view name, const AnalyticsParams& params) override;
    /// The names of all events so far, in order.
    std::vector<std::string> Names() const;
    /// How many events had this name.
    int Count(std::string_view name) const;
    std::vector<Event> events;
};

/// Appends one JSON object per event to a file: {"t": unix-ms, "event": name, "params": {...}}.
/// While the disk refuses writes, events wait in memory (bounded) and land when it takes them
/// again; one error line starts such a spell and one line ends it with what was lost.
class JsonLinesAnalytics final : public AnalyticsSink {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);
    void LogEvent(std::string_view name, const AnalyticsParams& params) override;
    const std::filesystem::path& file() const { return out_.path(); }
    /// Events given up because the disk refused them for too long.
    std::uint64_t droppedEvents() const { return out_.droppedLines(); }
    /// Also hands every event's line to this uploader (none: the file only).
    void SetUploader(std::shared_ptr<AnalyticsUploader> uploader);
    /// The uploader events also go to, or nullptr.
    AnalyticsUploader* uploader() const { return uploader_.get(); }

private:
    std::shared_ptr<AnalyticsUploader> uploader_;
    LineFile out_;
    std::mutex mutex_;
};

/// The sink the game logs to (no sink: events are dropped).
class Analytics {
public:
    static void SetSink(std::shared_ptr<AnalyticsSink> sink);
    static AnalyticsSink* Sink();
    static void LogEvent(std::string_view name, const AnalyticsParams& params = {});
    /// Collection on (the default) or off: while off, events are dropped before the sink.
    static void SetCollectionEnabled(bool enabled);
    static bool CollectionEnabled();
};

}  // namespace engine
