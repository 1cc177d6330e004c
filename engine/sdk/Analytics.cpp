/*
 * Passes named events to one process-wide sink, and drops them while collection is off or no sink
 * is set. Two sinks are defined here: one keeps events in memory for inspection, the other writes
 * each as a line of JSON and can hand the same text to an uploader.
 */
#include "engine/sdk/Analytics.h"

#include <atomic>
#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/sdk/AnalyticsUploader.h"

namespace engine {
namespace {
std::shared_ptr<AnalyticsSink>& CurrentSink() {
    static std::shared_ptr<AnalyticsSink> sink;
    return sink;
}
// Atomic: the dependency check of some services completes on a worker thread.
std::atomic<bool> g_collectionEnabled{true};
}  // namespace

void RecordingAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
    events.push_back({std::string(name), params});
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
}

// Names must match exactly; repeated events each count.
int RecordingAnalytics::Count(std::string_view name) const {
    int n = 0;
    for (const auto& e : events)
        if (e.name == name) ++n;
    return n;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) {
    std::string error;
    if (!out_.Reset(std::move(file), &error))
        Debug::LogError("analytics: " + error + "; events wait in memory until it can be written");
}

void JsonLinesAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
    nlohmann::ordered_json line;
    line["t"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    line["event"] = std::string(name);
    // Starting from an empty object makes an event without parameters write {} rather than null.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        std::visit([&p, &key = key](const auto& v) { p[key] = v; }, value);
    line["params"] = std::move(p);
    // Invalid UTF-8 in a name must not end the game: replace it.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The line is built before locking. The lock then covers both the uploader and the file, so
    // concurrent events reach the two in the same order.
    std::lock_guard lock(mutex_);
    if (uploader_) {
        uploader_->Enqueue(text);
        uploader_->PumpLog();
    }
    ReportLineFileChange("analytics", "events", out_, out_.Append(text));
}

// Takes the same lock as LogEvent, so the uploader cannot change halfway through an event. A null
// pointer ends uploading while the file is still written.
void JsonLinesAnalytics::SetUploader(std::shared_ptr<AnalyticsUploader> uploader) {
    std::lock_guard lock(mutex_);
    uploader_ = std::move(uploader);
}

void Analytics::SetSink(std::shared_ptr<AnalyticsSink> sink) { CurrentSink() = std::move(sink); }
// The caller gets no ownership: the pointer is null without a sink, and SetSink may end the life
// of the one it names.
AnalyticsSink* Analytics::Sink() { return CurrentSink().get(); }
void Analytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
    if (!g_collectionEnabled.load()) return;
    if (auto* s = CurrentSink().get()) s->LogEvent(name, params);
}
void Analytics::SetCollectionEnabled(bool enabled) { g_collectionEnabled = enabled; }
bool Analytics::CollectionEnabled() { return g_collectionEnabled.load(); }

}  // namespace engine
