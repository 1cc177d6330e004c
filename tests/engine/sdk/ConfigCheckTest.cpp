// The content checker's reading of the three config files: the shipped ones pass, and a fault
// in any of them is a "file: path: reason" line that names no value.
#include <gtest/gtest.h>

#include "engine/data/ContentSource.h"
#include "engine/sdk/AdMediationSettings.h"
#include "engine/sdk/ConfigCheck.h"
#include "engine/sdk/ServiceSettings.h"

using namespace engine;

namespace {

// The checker takes its limits for remote values from the caller. This range is what makes 0 and
// 1e12 faults below, and its ends appear in the expected text "1 .. 86400".
const std::vector<RemoteValueRange> kRanges = {{"Time_Show_Ads", 1, 86400}};

// Copies the three shipped files into memory so that a case can replace one and keep the other two
// good. A file that can't be read fails the test here but still goes in as empty text, so the
// helper returns a source either way.
MemorySource ShippedConfig() {
    MemorySource source;
    DirectorySource shipped(SHIVERHALL_CONTENT_DIR);
    for (const char* file : {kAdMediationSettingsFile, kServiceSettingsFile, kRemoteConfigDocumentFile}) {
        std::string why;
        auto text = shipped.Read(file, why);
        EXPECT_TRUE(text) << file << ": " << why;
        source.Put(file, text.value_or(""));
    }
    return source;
}

}  // namespace

TEST(ConfigCheckTest, ShippedConfigPassesAndEachFaultIsOneLineNamingTheSetting) {
    ContentErrors none;
    EXPECT_EQ(CheckConfigFiles(ShippedConfig(), none, kRanges), 3);
    EXPECT_TRUE(none.empty()) << none.ToString();

    struct Case {
        const char* file;
        std::string text;
        std::string line;  // the one line expected, from its start
    };
    // The path in a line is a JSON pointer to the setting at fault. For malformed text it names
    // the place where reading stopped: an unclosed "[" under remoteConfig gives /remoteConfig/0,
    // the element that should have come next.
    const Case cases[] = {
        {kAdMediationSettingsFile, R"({"appKeyAndroid": "1d4c7a9e", "adLength": 1e308})",
         "config/AdMediation.json: /adLength: expected seconds from 0 to 3600"},
        {kAdMediationSettingsFile, R"({"appKeyAndroid": "1d4c7a9e", "adLength": )",
         "config/AdMediation.json: /adLength: malformed JSON"},
        {kAdMediationSettingsFile, R"({"appKeyAndroid": "1d4c7a9e", "fill": 1})", "config/AdMediation.json: /fill: unknown setting"},
        {kServiceSettingsFile, R"({"remoteConfig": {"key": "s3cret\r\nX-Admin: 1"}})",
         "config/Services.json: /remoteConfig/key: must not hold control characters"},
        {kServiceSettingsFile, R"({"analyticsUpload": {"batchSize": 0}})",
         "config/Services.json: /analyticsUpload/batchSize: must lie in 1 .. 10000"},
        {kServiceSettingsFile, R"({"remoteConfig": [)", "config/Services.json: /remoteConfig/0: malformed JSON"},
        {kRemoteConfigDocumentFile, R"({"Time_Show_Ads": 0})", "config/RemoteConfig.json: /Time_Show_Ads: must be a whole number in 1 .. 86400"},
        {kRemoteConfigDocumentFile, R"({"Time_Show_Ads": 1e12})", "config/RemoteConfig.json: /Time_Show_Ads: must be a whole number"},
        {kRemoteConfigDocumentFile, R"({"Time_Show_Ads": "soon"})", "config/RemoteConfig.json: /Time_Show_Ads: must be a whole number"},
        {kRemoteConfigDocumentFile, R"([60])", "config/RemoteConfig.json: /: must be an object of remote values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new copy for each case keeps one fault from leaking into the next. The check for
        // exactly one line relies on the other two files being good.
        MemorySource source = ShippedConfig();
        source.Put(c.file, c.text);
        ContentErrors errors;
        CheckConfigFiles(source, errors, kRanges);
        ASSERT_EQ(errors.size(), 1u) << errors.ToString();
        // rfind with start position 0 can match only at the beginning, so this is a prefix test
        // and a case may leave off the end of its line.
        EXPECT_EQ(errors.lines()[0].rfind(c.line, 0), 0u) << errors.lines()[0];
        for (const char* secret : {"1d4c7a9e", "s3cret"}) EXPECT_EQ(errors.lines()[0].find(secret), std::string::npos);
    }
    // Only the ad settings must be there; the others may be left out.
    MemorySource empty;
    ContentErrors missing;
    // The return value counts the files that were read and passed: 3 for the shipped set, 0 here.
    EXPECT_EQ(CheckConfigFiles(empty, missing, kRanges), 0);
    EXPECT_EQ(missing.lines(), std::vector<std::string>{"config/AdMediation.json: /: no such file"});
}
