/*
 * Checks what the service starter sets going: the analytics dependency check, the social SDK's
 * initialisation and activation, and the time scale callback, at the end together with the ad
 * manager and the config reader. Analytics keeps its sink and collection flag in static state that
 * outlives a world, so the tests put them back, while the social SDK is reached through the world.
 * Most results arrive some frames after the component is added, so the tests step frames before
 * they look.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Time.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/HttpClientTestServer.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/SocialSdk.h"
#include "game/services/ManagerAds.h"
#include "game/services/RemoteConfigReader.h"
#include "game/services/ServiceStarter.h"
#include "support/GameFixture.h"

using namespace engine;
using game::ManagerAds;
using game::RemoteConfigReader;
using game::ServiceStarter;
using testsupport::LoopbackHttpServer;
using testsupport::PumpUntil;

namespace {

class ServiceStarterTest : public testsupport::GameTest {
protected:
    // The flag is restored only after the world is gone, so no component can change it afterwards
    // for the next test.
    ~ServiceStarterTest() override {
        world.reset();
        Analytics::SetCollectionEnabled(true);
    }
    // Counts whole lines that are equal to the text; a line that merely contains it is not
    // counted.
    int Count(std::string_view line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }
    /// Steps until the dependency check has enabled collection.
    bool UntilCollecting() {
        // Tells something only if collection was switched off beforehand; otherwise it is true at
        // once.
        return PumpUntil([] { return Analytics::CollectionEnabled(); }, [&] { StepFrames(1); });
    }
};

TEST_F(ServiceStarterTest, DependencyCheckEnablesCollectionAndNamesAProblem) {
    // An ordinary file used as a parent folder: no analytics file can be created below it, which
    // provokes the UnavailableOther result.
    const std::filesystem::path blocker = dir / "not-a-folder";
    std::ofstream(blocker) << "x";
    struct Case {
        const char* name;
        std::shared_ptr<AnalyticsSink> sink;
        const char* error;  // nullptr: none
    };
    const Case cases[] = {
        {"writable file", std::make_shared<JsonLinesAnalytics>(dir / "analytics.jsonl"), nullptr},
        {"recorder", std::make_shared<RecordingAnalytics>(), nullptr},
        {"folder is a file", std::make_shared<JsonLinesAnalytics>(blocker / "analytics.jsonl"),
         "Could not resolve all analytics dependencies: UnavailableOther"},
        {"no sink", nullptr, "Could not resolve all analytics dependencies: UnavailableMissing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>();
        log.lines.clear();
        log.errors.clear();
        Analytics::SetSink(c.sink);
        Analytics::SetCollectionEnabled(false);
        Make("Services")->AddComponent<ServiceStarter>();
        EXPECT_FALSE(Analytics::CollectionEnabled());  // completes on a later frame
        // Asserted for the failing sinks too: a dependency problem is logged, but collection is
        // enabled all the same.
        ASSERT_TRUE(UntilCollecting());
        // Gives a repeated error time to appear before exactly one is demanded.
        StepFrames(2);
        if (c.error) {
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_EQ(log.errors[0], c.error);
        } else {
            // The streamed part is evaluated only when the expectation fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        }
    }
    // The last case left no sink at all; later tests need the fixture's recorder back.
    Analytics::SetSink(analytics);
}

TEST_F(ServiceStarterTest, SocialSdkActivatesOnceInitialised) {
    Make("Services")->AddComponent<ServiceStarter>();
    EXPECT_EQ(SocialSdk::Of(*world).activations(), 0);
    StepFrames(2);
    EXPECT_TRUE(SocialSdk::Of(*world).IsInitialized());
    EXPECT_EQ(SocialSdk::Of(*world).activations(), 1);
    EXPECT_EQ(Count("social: event \"activate_app\""), 1);
    // A second starter (the scene loaded again) finds the SDK ready and activates at once.
    Make("Services2")->AddComponent<ServiceStarter>();
    // No frame is stepped in between, so the second activation has to happen while the component
    // is being added.
    EXPECT_EQ(SocialSdk::Of(*world).activations(), 2);
}

TEST_F(ServiceStarterTest, FailedSocialInitialisationIsLogged) {
    // Must come before the starter is added, since that is what begins the initialisation.
    SocialSdk::Of(*world).Configure({.initFails = true});
    Make("Services")->AddComponent<ServiceStarter>();
    StepFrames(2);
    EXPECT_EQ(Count("Failed to Initialize the Social SDK"), 1);
    EXPECT_EQ(SocialSdk::Of(*world).activations(), 0);
}

TEST_F(ServiceStarterTest, VisibilityCallbackSetsTheTimeScale) {
    GameObject* services = Make("Services");
    services->AddComponent<ServiceStarter>();
    StepFrames(1);
    SocialSdk::Of(*world).SetGameShown(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    SocialSdk::Of(*world).SetGameShown(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The callback outlives the starter (it never touches it).
    world->Destroy(services);
    // Lets the destruction finish, so the next call reaches the callback with the starter gone.
    StepFrames(1);
    SocialSdk::Of(*world).SetGameShown(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(ServiceStarterTest, StartUpWithoutAConnection) {
    RemoteConfigOptions o;
    o.url = LoopbackHttpServer::ClosedUrl("/config");
    o.connectTimeoutSeconds = 0.3;
    RemoteConfig::Of(*world).Configure(o);
    // The start scene's order: the ad manager, the starter, the reader.
    auto* ads = Make("ManagerAds")->AddComponent<ManagerAds>();
    // Differs from 60, so the check below proves that the missing connection changed the interval.
    ads->timeShowAds = 30;
    Make("ServiceStarter")->AddComponent<ServiceStarter>();
    Make("RemoteConfigReader")->AddComponent<RemoteConfigReader>();
    ASSERT_TRUE(PumpUntil([&] { return Count("Error. Check internet connection!") > 0; }, [&] { StepFrames(1); }));
    // Runs past the reader's 2 s wait: the error must stay single and no fetch may begin, while
    // the other services have started normally.
    StepSeconds(3);
    EXPECT_EQ(Count("Error. Check internet connection!"), 1);
    EXPECT_EQ(ads->timeShowAds, 60);
    EXPECT_EQ(Count("Fetching data..."), 0);
    EXPECT_EQ(SocialSdk::Of(*world).activations(), 1);
    EXPECT_TRUE(Analytics::CollectionEnabled());
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
