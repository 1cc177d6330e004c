/*
 * Checks that ad revenue reported through the static Attribution calls ends up as one JSON line
 * per impression, and that nothing is written once the sink is null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/sdk/Attribution.h"

using namespace engine;

TEST(AttributionTest, JsonLinesKeepOneRecordPerImpression) {
    auto file = std::filesystem::temp_directory_path() / "shiverhall-attribution-test.jsonl";
    // A run that stops at the ASSERT below leaves its file behind, so it is removed here as well
    // as at the end.
    std::filesystem::remove(file);
    {
        Attribution::SetSink(std::make_shared<JsonLinesAttribution>(file));
        // The six values are written, in this order, as source, revenue, currency,
        // adRevenueNetwork, adRevenueUnit and adRevenuePlacement.
        Attribution::TrackAdRevenue({"ironsource_sdk", 0.012, "USD", "local", "interstitial", "DefaultInterstitial"});
        Attribution::TrackAdRevenue({"ironsource_sdk", 0.5, "USD", "local", "banner", "DefaultBanner"});
        Attribution::SetSink(nullptr);
        Attribution::TrackAdRevenue({"dropped", 1, "USD", "", "", ""});  // no sink: nothing happens
    }
    std::ifstream in(file);
    std::string line;
    std::vector<nlohmann::ordered_json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "ad_revenue");
    EXPECT_EQ(lines[0]["source"], "ironsource_sdk");
    // 0.012 has no exact binary form, so the comparison allows a tiny rounding difference.
    EXPECT_DOUBLE_EQ(lines[0]["revenue"].get<double>(), 0.012);
    EXPECT_EQ(lines[0]["currency"], "USD");
    EXPECT_EQ(lines[0]["adRevenueNetwork"], "local");
    EXPECT_EQ(lines[0]["adRevenueUnit"], "interstitial");
    EXPECT_EQ(lines[0]["adRevenuePlacement"], "DefaultInterstitial");
    EXPECT_EQ(lines[1]["adRevenueUnit"], "banner");
    std::filesystem::remove(file);
}
