/*
 * Forwards advertisement revenue records to one process-wide sink, and implements the sink that
 * writes them to a file as JSON lines. Records tracked while no sink is set are dropped.
 */
#include "engine/sdk/Attribution.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"

namespace engine {
namespace {
// A function-local static is built on first use, so start-up order between source files does not
// matter.
std::shared_ptr<AttributionSink>& CurrentSink() {
    static std::shared_ptr<AttributionSink> sink;
    return sink;
}
}  // namespace

JsonLinesAttribution::JsonLinesAttribution(std::filesystem::path file) : file_(std::move(file)) {
    // Append mode keeps the records of earlier runs.
    out_.open(file_, std::ios::app);
    if (!out_) Debug::LogError("attribution: cannot open " + file_.string() + "; records will be dropped");
}

void JsonLinesAttribution::TrackAdRevenue(const AdRevenueRecord& record) {
    nlohmann::ordered_json line;
    line["t"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    line["kind"] = "ad_revenue";
    line["source"] = record.source;
    line["revenue"] = record.revenue;
    line["currency"] = record.currency;
    line["adRevenueNetwork"] = record.adRevenueNetwork;
    line["adRevenueUnit"] = record.adRevenueUnit;
    line["adRevenuePlacement"] = record.adRevenuePlacement;
    // The line is built outside the lock, which covers only the stream and the failure flag.
    std::lock_guard lock(mutex_);
    if (!out_) return;
    // The replace handler substitutes invalid UTF-8 in a name, where the default one would throw.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushing per record brings a write error to light here instead of at some later record.
    out_.flush();
    if (!out_ && !reportedFailure_) {
        reportedFailure_ = true;
        Debug::LogError("attribution: writing " + file_.string() + " failed");
    }
}

void Attribution::SetSink(std::shared_ptr<AttributionSink> sink) { CurrentSink() = std::move(sink); }
AttributionSink* Attribution::Sink() { return CurrentSink().get(); }
void Attribution::TrackAdRevenue(const AdRevenueRecord& record) {
    if (auto* s = CurrentSink().get()) s->TrackAdRevenue(record);
}

}  // namespace engine
