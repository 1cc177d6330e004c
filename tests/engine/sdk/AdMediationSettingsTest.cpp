/*
 * Parses ad settings from JSON text and loads them from content sources, checking that faults are
 * reported without the values involved. Parse returns nothing on a fault and puts the reason in
 * its second argument. Load logs an error instead and still returns usable settings, so its
 * callers have no failure to test for.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/data/ContentSource.h"
#include "engine/sdk/AdMediationSettings.h"
#include "support/WorldFixture.h"

using namespace engine;

TEST(AdMediationSettingsTest, ParseTakesKnownSettingsAndRefusesTheRestWithoutEchoingValues) {
    std::string why;
    // The "//" entry passes as a note, although other unknown names are refused.
    auto good = AdMediationSettings::Parse(
        R"({"//": "note", "appKeyAndroid": "0a1b2c3d", "fillRate": 0.5, "adLength": 0, "seed": 7})", why);
    ASSERT_TRUE(good) << why;
    EXPECT_EQ(good->appKeyAndroid, "0a1b2c3d");
    EXPECT_DOUBLE_EQ(good->fillRate, 0.5);
    EXPECT_DOUBLE_EQ(good->adLength, 0);
    EXPECT_EQ(good->seed, 7);
    EXPECT_DOUBLE_EQ(good->loadLatency, 1.0);  // left out: the default

    struct Case {
        const char* json;
        const char* why;
    };
    const Case bad[] = {
        {"{", "not valid JSON"},
        {"[1]", "expected an object of settings"},
        {R"({"fillRate": 1.5})", "fillRate: expected a number from 0 to 1"},
        {R"({"adLength": -1})", "adLength: expected seconds from 0 to 3600"},
        {R"({"seed": 1.5})", "seed: expected an integer"},
        {R"({"appKeyIOS": 12345678})", "appKeyIOS: expected a string"},
        {R"({"appKey": "deadbeef"})", "unknown setting \"appKey\""},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.json);
        std::string whyNot;
        EXPECT_FALSE(AdMediationSettings::Parse(c.json, whyNot));
        // Matching the whole message also proves that no value leaks into it: for the unknown
        // setting its name appears, but "deadbeef" must not.
        EXPECT_EQ(whyNot, c.why);
    }
}

TEST(AdMediationSettingsTest, ShippedFileHoldsTheKeysAndAFaultyFileFallsBackToDefaults) {
    // The capture has to exist before Load runs so that it receives the errors.
    testsupport::LogCapture log;
    auto shipped = AdMediationSettings::Load(DirectorySource(SHIVERHALL_CONTENT_DIR));
    EXPECT_TRUE(log.errors.empty());
    const std::regex key("[0-9a-f]{8}");
    EXPECT_TRUE(std::regex_match(shipped.appKeyAndroid, key));
    EXPECT_TRUE(std::regex_match(shipped.appKeyIOS, key));
    EXPECT_EQ(shipped.appKeyUnexpected, "unexpected_platform");

    MemorySource broken;
    broken.Put(kAdMediationSettingsFile, R"({"appKeyAndroid": "0a1b2c3d", "fillRate": "all"})");
    auto fallback = AdMediationSettings::Load(broken);
    // One bad setting discards the whole file, so even the valid key before it is lost.
    EXPECT_TRUE(fallback.appKeyAndroid.empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("config/AdMediation.json: fillRate"), std::string::npos) << log.errors[0];
    EXPECT_EQ(log.errors[0].find("0a1b2c3d"), std::string::npos);
    // A source without the file is reported too, as a second error.
    AdMediationSettings::Load(MemorySource());
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("config/AdMediation.json"), std::string::npos);
}
