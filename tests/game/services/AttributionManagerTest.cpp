/*
 * Checks how the attribution manager starts its service: which token it uses, what its callbacks
 * log, and that token text stays out of the log. Each test adds the component, optionally sets its
 * token field, and steps a few frames before reading the service and the log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/sdk/AttributionService.h"
#include "engine/sdk/ServiceSettings.h"
#include "game/services/AttributionManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;
using game::AttributionManager;

namespace {

class AttributionManagerTest : public testsupport::WorldTest {
protected:
    // Looks for a substring in both ordinary and error lines, so a token embedded in a longer
    // message is found too.
    bool AnyLineHas(const std::string& text) const {
        for (const auto& l : log.lines)
            if (l.find(text) != std::string::npos) return true;
        for (const auto& l : log.errors)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(AttributionManagerTest, StartsInProductionAndLogsItsCallbacksButNeverTheToken) {
    Make("Attribution")->AddComponent<AttributionManager>();
    const std::string token = ServiceSettings().attribution.appToken;  // the field is empty: the setting
    StepFrames(3);
    EXPECT_TRUE(AttributionService::Of(*world).started());
    EXPECT_TRUE(log.Contains("[attribution] started in production environment"));
    EXPECT_TRUE(log.Contains("[attribution] first session tracked"));  // verbose reaches the log
    EXPECT_TRUE(log.Contains("Session tracked! Message: Session tracked"));
    EXPECT_TRUE(log.Contains("Attribution changed!"));
    EXPECT_TRUE(log.Contains("trackerName Organic"));
    EXPECT_TRUE(log.Contains("adid local-device"));
    AttributionService::Of(*world).DeliverDeferredDeeplink("shiverhall://map/2");
    StepFrames(1);
    EXPECT_TRUE(log.Contains("Deferred deep link: shiverhall://map/2"));
    EXPECT_FALSE(AnyLineHas(token));
}

TEST_F(AttributionManagerTest, MalformedTokenLeavesTheServiceStoppedWithoutEchoingIt) {
    auto* m = Make("Attribution")->AddComponent<AttributionManager>();
    // The field must be set before the first frame, when the manager reads it.
    m->appToken = "NOT-A-Token-at-all";
    StepFrames(3);
    EXPECT_FALSE(AttributionService::Of(*world).started());
    EXPECT_FALSE(log.errors.empty());
    EXPECT_FALSE(log.Contains("Attribution changed!"));
    // Searching for the leading part also catches a message that cuts the token short.
    EXPECT_FALSE(AnyLineHas("NOT-A-Token"));
}

TEST_F(AttributionManagerTest, TokenComesFromTheDataDirectorysSettingsUnlessTheFieldNamesOne) {
    testsupport::TempDir data;
    // This token has the required 12 characters and fails on its capitals and hyphen.
    std::ofstream(data.path() / kServiceSettingsOverrideFile) << R"({"attribution": {"appToken": "Bad-Override"}})";
    ServiceSettings::SetDataDir(data.path());
    Make("FromSettings")->AddComponent<AttributionManager>();
    StepFrames(3);
    EXPECT_FALSE(AttributionService::Of(*world).started());  // the override's token was the one tried
    EXPECT_FALSE(AnyLineHas("Bad-Override"));

    // The service belongs to the world, so a new world gives the second half one that has not been
    // started. The bad override is still in force, so a start here proves that the field wins.
    world = std::make_unique<World>();
    Make("FromField")->AddComponent<AttributionManager>()->appToken = "fieldtoken12";
    StepFrames(3);
    EXPECT_TRUE(AttributionService::Of(*world).started());
    ServiceSettings::SetDataDir({});
}

TEST(AttributionServiceToken, ValidOnlyFor12LowerCaseLettersAndDigits) {
    EXPECT_TRUE(AttributionService::ValidToken("abc123def456"));
    // In order: empty, 11 characters, 13 characters, capitals, and an underscore at the right
    // length.
    for (const char* bad : {"", "abc123def45", "abc123def4567", "ABC123def456", "abc123def45_"})
        EXPECT_FALSE(AttributionService::ValidToken(bad)) << bad;
}

}  // namespace
