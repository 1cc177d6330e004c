/*
 * Checks that faults in the advertisement settings cost as little as possible: a bad value falls
 * back to its own default and is reported in one line, while its neighbours are still read. The
 * first test feeds JSON text straight to Read(). The second goes through Load() and the service,
 * using the shipped file, altered copies of it, and no file, and ends by showing that the
 * simulated network still fills on default settings.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AdMediationSettings.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A failed read is reported here, but the caller still gets a string, an empty one, and carries
// on.
std::string ShippedText() {
    std::string why;
    auto text = DirectorySource(SHIVERHALL_CONTENT_DIR).Read(kAdMediationSettingsFile, why);
    EXPECT_TRUE(text) << why;
    return text.value_or("");
}

// The shipped file with one setting's value replaced.
std::string ShippedWith(const std::string& setting, const std::string& value) {
    // The pattern needs the quoted name, a colon and exactly one space, and replaces up to the
    // next comma or line end. If nothing matches, the text comes back unchanged.
    std::string text = ShippedText();
    const std::regex field("(\"" + setting + "\": )[^,\n]+");
    return std::regex_replace(text, field, "$01" + value);  // two digits: the value may start with one
}

}  // namespace

TEST(AdMediationSettingsTest, ReadTakesKnownSettingsAndAFaultKeepsOnlyThatDefault) {
    ContentErrors errors;
    // The "//" entry passes as a note and raises no error, unlike other unknown names. An adLength
    // of 0 is the lower bound and is accepted.
    auto good = AdMediationSettings::Read(
        R"({"//": "note", "appKeyAndroid": "0a1b2c3d", "fillRate": 0.5, "adLength": 0, "seed": 7})", "ads.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_EQ(good.appKeyAndroid, "0a1b2c3d");
    EXPECT_DOUBLE_EQ(good.fillRate, 0.5);
    EXPECT_DOUBLE_EQ(good.adLength, 0);
    EXPECT_EQ(good.seed, 7);
    EXPECT_DOUBLE_EQ(good.loadLatency, 1.0);  // left out: the default

    struct Case {
        const char* json;
        const char* line;
    };
    // Each row has one fault beside a sound appKeyAndroid. The large seed is 2^64 - 1, written as
    // an integer yet beyond the signed 64-bit range; 1e308 is a finite number but far above 3600.
    const Case bad[] = {
        {R"({"fillRate": 1.5, "appKeyAndroid": "0a1b2c3d"})", "ads.json: /fillRate: expected a number from 0 to 1; the default is kept"},
        {R"({"adLength": 1e308, "appKeyAndroid": "0a1b2c3d"})", "ads.json: /adLength: expected seconds from 0 to 3600; the default is kept"},
        {R"({"adLength": -1, "appKeyAndroid": "0a1b2c3d"})", "ads.json: /adLength: expected seconds from 0 to 3600"},
        {R"({"seed": 1.5, "appKeyAndroid": "0a1b2c3d"})", "ads.json: /seed: expected an integer"},
        {R"({"seed": 18446744073709551615, "appKeyAndroid": "0a1b2c3d"})", "ads.json: /seed: expected an integer"},
        {R"({"appKeyIOS": 12345678, "appKeyAndroid": "0a1b2c3d"})", "ads.json: /appKeyIOS: expected a string without control characters"},
        {R"({"appKeyIOS": "6b3f\r\nX: 1", "appKeyAndroid": "0a1b2c3d"})", "ads.json: /appKeyIOS: expected a string without control characters"},
        {R"({"appKey": "deadbeef", "appKeyAndroid": "0a1b2c3d"})", "ads.json: /appKey: unknown setting"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.json);
        ContentErrors lines;
        const AdMediationSettings s = AdMediationSettings::Read(c.json, "ads.json", lines);
        ASSERT_EQ(lines.size(), 1u) << lines.ToString();
        // Finding the text at position 0 makes this a "starts with" check, so a row may leave out
        // the end of the message.
        EXPECT_EQ(lines.lines()[0].rfind(c.line, 0), 0u) << lines.lines()[0];
        EXPECT_EQ(s.appKeyAndroid, "0a1b2c3d") << "the sound settings beside a bad one are read";
        // These defaults hold for all rows, because no row gives a valid value for them.
        EXPECT_DOUBLE_EQ(s.adLength, 5.0);
        EXPECT_DOUBLE_EQ(s.fillRate, 1.0);
        EXPECT_TRUE(s.appKeyIOS.empty());
    }
    // The first text is cut-off JSON; the second is valid JSON but not an object. Both give one
    // error and leave the defaults.
    for (const char* broken : {"{", "[1]"}) {
        ContentErrors lines;
        const AdMediationSettings s = AdMediationSettings::Read(broken, "ads.json", lines);
        EXPECT_EQ(lines.size(), 1u) << broken;
        EXPECT_EQ(s.appKeyUnexpected, "unexpected_platform") << broken;
    }
}

TEST(AdMediationSettingsTest, ShippedFileHoldsTheKeysAndOneBadValueKeepsAdvertisementsOn) {
    testsupport::LogCapture log;
    auto shipped = AdMediationSettings::Load(DirectorySource(SHIVERHALL_CONTENT_DIR));
    EXPECT_TRUE(log.errors.empty());
    const std::regex key("[0-9a-f]{8}");
    EXPECT_TRUE(std::regex_match(shipped.appKeyAndroid, key));
    EXPECT_TRUE(std::regex_match(shipped.appKeyIOS, key));
    EXPECT_EQ(shipped.appKeyUnexpected, "unexpected_platform");

    // One value out of range: that value's default, every key as shipped, one line naming the
    // setting and no key.
    MemorySource huge;
    huge.Put(kAdMediationSettingsFile, ShippedWith("adLength", "1e308"));
    auto kept = AdMediationSettings::Load(huge);
    EXPECT_EQ(kept.appKeyAndroid, shipped.appKeyAndroid);
    EXPECT_EQ(kept.appKeyIOS, shipped.appKeyIOS);
    // Compared with a default-constructed object, so the test follows the default if it changes.
    EXPECT_DOUBLE_EQ(kept.adLength, AdMediationSettings{}.adLength);
    EXPECT_DOUBLE_EQ(kept.revenuePerImpression, shipped.revenuePerImpression);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("config/AdMediation.json: /adLength: expected seconds"), std::string::npos)
        << log.errors[0];
    // Error lines must not give away an application key.
    EXPECT_EQ(log.errors[0].find(shipped.appKeyAndroid), std::string::npos);

    // A file that is not JSON at all, and none: one line each, and this platform's key is still
    // there, so the network starts and fills.
    for (const char* text : {"{\"appKeyAndroid\": \"1d4c", ""}) {
        SCOPED_TRACE(text);
        log.errors.clear();
        auto world = std::make_unique<World>();
        auto source = std::make_shared<MemorySource>();
        // The empty text stands for the missing file: nothing is put in the source.
        if (*text) source->Put(kAdMediationSettingsFile, text);
        // Set before the service is first asked for, so that the service finds this source when it
        // loads its settings.
        world->Service<ContentLibrary>().SetSource(source);
        auto& service = AdMediationService::Of(*world);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("config/AdMediation.json"), std::string::npos);
        // "1d4c" is the piece of key in the cut-off text, which the error line must not quote.
        EXPECT_EQ(log.errors[0].find("1d4c"), std::string::npos) << log.errors[0];
        service.mediation().Init(service.settings().appKeyUnexpected);
        service.mediation().LoadRewardedVideo();
        // 120 steps of 1/60 make two seconds, past the default loadLatency of 1.0; with the
        // default fillRate of 1.0 the load is expected to fill.
        for (int i = 0; i < 120; ++i) world->Step(1.0f / 60.0f);
        EXPECT_TRUE(service.mediation().initialized());
        EXPECT_TRUE(service.mediation().IsRewardedVideoAvailable());
    }
}
