/*
 * Routes revenue records to one process-wide sink and provides the sink that writes them as JSON
 * lines. Attribution forwards a record to whichever sink was last set and drops it when there is
 * none.
 */
#include "engine/sdk/Attribution.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"

namespace engine {
namespace {
// A function-local static is built on first use, so a sink can be set even during static
// initialization elsewhere.
std::shared_ptr<AttributionSink>& CurrentSink() {
    static std::shared_ptr<AttributionSink> sink;
    return sink;
}
}  // namespace

JsonLinesAttribution::JsonLinesAttribution(std::filesystem::path file) {
    std::string error;
    if (!out_.Reset(std::move(file), &error))
        Debug::LogError("attribution: " + error + "; records wait in memory until it can be written");
}

void JsonLinesAttribution::TrackAdRevenue(const AdRevenueRecord& record) {
    // The ordered type keeps the keys in the order they are assigned below.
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
    // The line is assembled outside the lock; only serializing and appending are serialized
    // between threads.
    std::lock_guard lock(mutex_);
    // An indent of -1 keeps the object on one line, and the replace handler substitutes invalid
    // UTF-8 where the default would throw.
    ReportLineFileChange("attribution", "records", out_,
                out_.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
}

void Attribution::SetSink(std::shared_ptr<AttributionSink> sink) { CurrentSink() = std::move(sink); }
AttributionSink* Attribution::Sink() { return CurrentSink().get(); }
void Attribution::TrackAdRevenue(const AdRevenueRecord& record) {
    if (auto* s = CurrentSink().get()) s->TrackAdRevenue(record);
}

}  // namespace engine
