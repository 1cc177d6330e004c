/*
 * Drives the app-open advertisement manager against the simulated service of a test world, through
 * loading, showing, dismissal, failures and destruction. The fixture sets a load to take one
 * second and a show two, and the tests choose their time steps to fall just past or well short of
 * those marks. Results are read from the manager's fields, the service's state and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/ServiceSettings.h"
#include "game/services/AppOpenAdManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;
using game::AppOpenAdManager;

namespace {

class AppOpenAdManagerTest : public testsupport::WorldTest {
protected:
    AppOpenAdManagerTest() {
        AppOpenAds::Of(*world).Configure({.loadLatencySeconds = 1, .showSeconds = 2});
        manager = Make("AppOpen")->AddComponent<AppOpenAdManager>();
    }
    // The world goes first, so whatever its teardown does to the static pointer happens before the
    // pointer is cleared. The static outlives the fixture, and clearing it keeps a later test from
    // finding this test's manager.
    ~AppOpenAdManagerTest() override {
        world.reset();
        AppOpenAdManager::ins = nullptr;
    }
    AppOpenAds& service() { return AppOpenAds::Of(*world); }
    // Compares whole lines, so a fragment of a message counts as 0.
    int Count(std::string_view line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }
    /// Starts the manager and waits for its first advertisement.
    void UntilLoaded() {
        // One frame runs Start, which requests the load; 1.2 s then passes the 1 s latency.
        StepFrames(1);
        StepSeconds(1.2);
        ASSERT_TRUE(manager->appOpenAd);
    }
    AppOpenAdManager* manager = nullptr;
};

TEST_F(AppOpenAdManagerTest, RequestBeforeTheFirstLoadShowsNothing) {
    StepFrames(1);  // Start has begun the load; the game controller asks at once
    AppOpenAdManager::ins->ShowAppOpenAds();
    StepFrames(3);
    EXPECT_FALSE(service().showing());
    EXPECT_FALSE(manager->isShowingAd);
    EXPECT_EQ(Count("Displayed app open ad"), 0);
}

TEST_F(AppOpenAdManagerTest, CycleThroughDismissalLoadsANewAdvertisement) {
    UntilLoaded();
    manager->ShowAppOpenAds();
    StepFrames(1);
    EXPECT_TRUE(manager->isShowingAd);
    EXPECT_TRUE(world->applicationPaused());
    EXPECT_EQ(world->time.timeScale, 0);
    EXPECT_TRUE(log.Contains("Displayed app open ad"));
    EXPECT_TRUE(log.Contains("Recorded ad impression"));
    EXPECT_TRUE(log.Contains("Received paid event. (currency: USD, value: 0.0015"));

    // A second request while it shows does nothing.
    manager->ShowAppOpenAds();
    StepFrames(2);
    EXPECT_EQ(Count("Displayed app open ad"), 1);
    EXPECT_FALSE(log.Contains("Failed to present the ad"));

    // The service times the show apart from game time, since timeScale is 0 here; 2.1 s passes the
    // configured 2 s.
    StepSeconds(2.1);  // it closes itself
    EXPECT_EQ(Count("Closed app open ad"), 1);
    EXPECT_FALSE(manager->isShowingAd);
    EXPECT_FALSE(manager->appOpenAd);
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_EQ(world->time.timeScale, 1);

    StepSeconds(1.2);  // the next one was requested at once
    EXPECT_TRUE(manager->appOpenAd);
}

TEST_F(AppOpenAdManagerTest, FailedShowIsLoggedAndLoadsAgain) {
    UntilLoaded();
    // The advertisement already loaded stays in hand, so this makes its show fail while the load
    // that follows still succeeds.
    service().Configure({.loadLatencySeconds = 1, .showFails = true});
    manager->ShowAppOpenAds();
    StepFrames(1);
    EXPECT_TRUE(log.Contains("Failed to present the ad (reason: The ad could not be presented)"));
    EXPECT_FALSE(manager->appOpenAd);
    EXPECT_FALSE(manager->isShowingAd);
    StepSeconds(1.2);
    EXPECT_TRUE(manager->appOpenAd);
}

TEST_F(AppOpenAdManagerTest, FailedLoadIsLoggedAndNotRetried) {
    service().Configure({.loadLatencySeconds = 1, .loadFails = true});
    StepFrames(1);
    // With a latency of 1 s, a manager that retried at once would have logged about three failures
    // by now.
    StepSeconds(3.5);
    EXPECT_EQ(Count("Failed to load the ad. (reason: No fill)"), 1);
    EXPECT_FALSE(manager->appOpenAd);
}

TEST_F(AppOpenAdManagerTest, KeyLShowsTheAdvertisement) {
    UntilLoaded();
    world->input.PushKey(KeyCode::L, true);
    StepFrames(2);
    EXPECT_TRUE(manager->isShowingAd);
    EXPECT_TRUE(service().showing());
}

TEST_F(AppOpenAdManagerTest, AppStateChangesAreLogged) {
    StepFrames(1);
    service().NotifyAppState(AppState::Background);
    StepFrames(1);
    EXPECT_TRUE(log.Contains("App State is Background"));
}

TEST_F(AppOpenAdManagerTest, UnitComesFromTheSettingsAndAnEmptyOneFailsToLoad) {
    StepFrames(1);
    EXPECT_EQ(manager->appOpenAdUnitID, ServiceSettings().appOpenAds.adUnitId);

    testsupport::TempDir data;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // settings are read from it.
    std::ofstream(data.path() / kServiceSettingsOverrideFile) << R"({"appOpenAds": {"adUnitId": ""}})";
    ServiceSettings::SetDataDir(data.path());
    auto* second = Make("AppOpen2")->AddComponent<AppOpenAdManager>();
    StepFrames(1);
    StepSeconds(1.5);
    // The directory is static state shared with later tests, so it is put back before the checks.
    ServiceSettings::SetDataDir({});
    EXPECT_TRUE(second->appOpenAdUnitID.empty());
    EXPECT_EQ(Count("Failed to load the ad. (reason: No ad unit id)"), 1);
}

TEST_F(AppOpenAdManagerTest, DestroyedManagerIgnoresALateLoad) {
    // The load is now under way and needs 1 s, so destroying the owner here leaves it pending.
    StepFrames(1);
    world->Destroy(manager->gameObject());
    StepSeconds(1.5);  // the completion arrives with no owner and must not crash
    EXPECT_FALSE(AppOpenAdManager::ins);
}

}  // namespace
