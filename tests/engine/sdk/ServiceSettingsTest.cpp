/*
 * Loads the service settings from shipped content, from memory and from an override file in a data
 * folder, and checks which value wins for each field. Values start from the built-in defaults,
 * content replaces them, and the override replaces content field by field. A faulty value is
 * reported by its path and leaves the field as it was. The error texts must not reveal a key.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/ContentSource.h"
#include "engine/sdk/ServiceSettings.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(ServiceSettingsTest, ShippedSettingsLoadWithoutFaults) {
    ContentErrors errors;
    // The empty path means no data folder, so only the shipped file is read.
    const ServiceSettings s = ServiceSettings::Load(DirectorySource(SHIVERHALL_CONTENT_DIR), {}, errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_EQ(s.remoteConfig.url, "file://{content}/config/RemoteConfig.json");
    EXPECT_TRUE(s.remoteConfig.key.empty());
    EXPECT_FALSE(s.analyticsUpload.enabled);
    // The shipped identifiers are the built-in ones, so content held in memory starts the same.
    EXPECT_EQ(s.attribution.appToken, AttributionSettings().appToken);
    EXPECT_EQ(s.appOpenAds.adUnitId, AppOpenAdSettings().adUnitId);
}

TEST(ServiceSettingsTest, DataDirOverrideWinsFieldByFieldAndFaultsKeepDefaults) {
    testsupport::TempDir data;
    // Good and bad fields are mixed on purpose: a negative timeout, a number as key, a batch size
    // of 0, an unknown field, an unknown section and a number as unit id make the six faults
    // counted below.
    std::ofstream(data.path() / kServiceSettingsOverrideFile) << R"({
        "remoteConfig": {"url": "https://config.example.com/v1", "key": "k-SECRET-1", "timeoutSeconds": -1},
        "analyticsUpload": {"enabled": true, "collectorUrl": "https://c.example.com", "key": 12345,
                            "batchSize": 0, "typo": 1},
        "ads": {},
        "attribution": {"appToken": "ovrtoken1234"}, "appOpenAds": {"adUnitId": 7}
    })";
    MemorySource content;
    content.Put(kServiceSettingsFile, R"({"remoteConfig": {"connectTimeoutSeconds": 1.5}})");
    ContentErrors errors;
    const ServiceSettings s = ServiceSettings::Load(content, data.path(), errors);
    EXPECT_EQ(s.remoteConfig.url, "https://config.example.com/v1");
    EXPECT_EQ(s.remoteConfig.key, "k-SECRET-1");
    EXPECT_EQ(s.remoteConfig.connectTimeoutSeconds, 1.5);  // from content, untouched by the override
    EXPECT_EQ(s.remoteConfig.timeoutSeconds, 10);          // refused value: the default stays
    EXPECT_TRUE(s.analyticsUpload.enabled);
    EXPECT_TRUE(s.analyticsUpload.key.empty());
    EXPECT_EQ(s.analyticsUpload.batchSize, 50);
    EXPECT_EQ(s.attribution.appToken, "ovrtoken1234");
    EXPECT_EQ(s.appOpenAds.adUnitId, AppOpenAdSettings().adUnitId);
    EXPECT_EQ(errors.size(), 6u) << errors.ToString();
    for (const char* path : {"/remoteConfig/timeoutSeconds", "/analyticsUpload/key", "/analyticsUpload/batchSize",
                             "/analyticsUpload/typo", "/ads", "/appOpenAds/adUnitId"})
        EXPECT_TRUE(errors.Contains(path)) << path;
    // A refused key is named by its field, never shown.
    EXPECT_FALSE(errors.Contains("12345"));
    EXPECT_FALSE(errors.Contains("SECRET"));
}

TEST(ServiceSettingsTest, BrokenFilesAreReportedAndDefaultsUsed) {
    testsupport::TempDir data;
    std::ofstream(data.path() / kServiceSettingsOverrideFile) << R"({"remoteConfig": {"key": "k-SECRET-2)";
    MemorySource content;  // no shipped settings at all
    ContentErrors errors;
    const ServiceSettings s = ServiceSettings::Load(content, data.path(), errors);
    // Only the cut-off override is reported; the absent content file is no fault.
    EXPECT_EQ(errors.size(), 1u) << errors.ToString();
    EXPECT_EQ(s.remoteConfig.url, RemoteConfigSettings().url);
    EXPECT_TRUE(errors.Contains("malformed JSON")) << errors.ToString();
    // The text breaks off inside the key itself, so an error quoting the place of the break would
    // show it.
    EXPECT_FALSE(errors.Contains("SECRET"));
}

}  // namespace
