#pragma once
// The attribution service the game reports advertisement revenue to. A sink is chosen at
// start-up: the JSON-lines file in the game, a recorder in tests; without one, records are
// dropped.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/LineFile.h"

namespace engine {

/// One impression's revenue, as the attribution service takes it.
struct AdRevenueRecord {
    /// Which mediation reported it ("ironsource_sdk").
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

class AttributionSink {
public:
    virtual ~AttributionSink() = default;
    /// Tracks one record at once; never throws.
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};

/// Keeps every record in memory, for tests.
class RecordingAttribution final : public AttributionSink {
public:
    void TrackAdRevenue(const AdRevenueRecord& record) override { records.push_back(record); }
    std::vector<AdRevenueRecord> records;
};

/// Appends one JSON object per record to a file: {"t": unix-ms, "kind": "ad_revenue", ...};
/// a full disk delays records (bounded, counted when given up) as for analytics.
class JsonLinesAttribution final : public AttributionSink {
public:
    explicit JsonLinesAttribution(std::filesystem::path file);
    void TrackAdRevenue(const AdRevenueRecord& record) override;
    const std::filesystem::path& file() const { return out_.path(); }
    /// Records given up because the disk refused them for too long.
    std::uint64_t droppedRecords() const { return out_.droppedLines(); }

private:
    LineFile out_;
    std::mutex mutex_;
};

/// The sink the game reports to.
class Attribution {
public:
    static void SetSink(std::shared_ptr<AttributionSink> sink);
    static AttributionSink* Sink();
    static void TrackAdRevenue(const AdRevenueRecord& record);
};

}  // namespace engine
