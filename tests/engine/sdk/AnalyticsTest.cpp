/*
 * Checks two analytics sinks: one that writes each event as a JSON line to a file, and one that
 * keeps events in memory for counting. The first is reached through the static Analytics calls, so
 * its test sets the shared sink back to null; the second is called directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/sdk/Analytics.h"

using namespace engine;

TEST(AnalyticsTest, JsonLinesKeepEventsAndParametersInOrder) {
    auto file = std::filesystem::temp_directory_path() / "shiverhall-analytics-test.jsonl";
    // Clears what a run that stopped at the ASSERT below left behind, since the removal at the end
    // is then skipped.
    std::filesystem::remove(file);
    {
        auto sink = std::make_shared<JsonLinesAnalytics>(file);
        Analytics::SetSink(sink);
        Analytics::LogEvent("PLAY_LEVEL_001");
        Analytics::LogEvent("ad_impression", {{"ad_platform", std::string("local")},
                                               {"value", 0.25},
                                               {"count", int64_t{3}},
                                               {"bad", std::string("\xff\xfe")}});
        Analytics::SetSink(nullptr);
        Analytics::LogEvent("dropped");  // no sink: nothing happens
    }
    std::ifstream in(file);
    std::string line;
    // ordered_json keeps keys as they stand in the file; plain json would sort them and hide a
    // wrong order.
    std::vector<nlohmann::ordered_json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "PLAY_LEVEL_001");
    EXPECT_TRUE(lines[0]["params"].empty());
    std::vector<std::string> keys;
    for (auto& [k, v] : lines[1]["params"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "value", "count", "bad"}));
    EXPECT_EQ(lines[1]["params"]["value"], 0.25);
    EXPECT_EQ(lines[1]["params"]["count"], 3);
    std::filesystem::remove(file);
}

TEST(AnalyticsTest, RecorderCountsByName) {
    RecordingAnalytics r;
    r.LogEvent("a", {});
    r.LogEvent("b", {});
    r.LogEvent("a", {});
    EXPECT_EQ(r.Count("a"), 2);
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"a", "b", "a"}));
}
