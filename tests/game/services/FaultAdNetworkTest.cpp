// The ad network failing at random for minutes of play: loads that do not fill, shows that
// fail, videos the viewer closes early. The game must go on, grant a reward only for a video
// watched to its end, and keep its interstitial countdown coming back.
#include <algorithm>
#include <random>
#include <vector>

#include "engine/sdk/AdMediation.h"
#include "game/core/Prefs.h"
#include "game/ui/GamePlayUIFixture.h"

using namespace engine;
using namespace game;

namespace {

class FaultAdNetworkTest : public testsupport::HudSceneTest {
protected:
    /// Queues `n` seeded random outcomes for each format's loads and shows.
    void ScriptFaults(uint32_t seed, int n) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> u(0, 1);
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
            const int i = static_cast<int>(f);
            for (int k = 0; k < n; ++k) {
                AdLoadOutcome load;
                load.filled = u(random) > 0.35;
                load.latency = u(random) * 2.0;
                policy->loads[i].push_back(load);
                AdShowOutcome show;
                show.fails = u(random) < 0.2;
                show.closesEarly = !show.fails && u(random) < 0.3;
                show.length = 0.5 + u(random) * 2.0;
                policy->shows[i].push_back(show);
                if (f == AdFormat::RewardedVideo) scriptedShows.push_back(show);
            }
        }
    }
    std::vector<AdShowOutcome> scriptedShows;
};

TEST_F(FaultAdNetworkTest, RandomFailuresNeverGrantAnUnwatchedRewardAndTheCountdownComesBack) {
    ScriptFaults(20261223, 400);
    const size_t rewardedQueued = policy->shows[static_cast<int>(AdFormat::RewardedVideo)].size();
    int interstitialsOpened = 0;
    network->events.interstitialOpened.AddListener([&] { ++interstitialsOpened; });
    int rewardsGranted = 0;
    network->events.rewardedRewarded.AddListener([&](const AdPlacement&) { ++rewardsGranted; });

    frameTime = 0.05;
    ads->timeShowAds = 8;
    Play(0);
    std::vector<bool> outcomes;
    int asked = 0;
    std::vector<int> openedBySecond;
    for (int second = 0; second < 600; ++second) {
        // A player asking for a rewarded video every few seconds, whatever shows.
        if (second % 7 == 3 && !network->showing()) {
            ++asked;
            ads->ShowRewarded([&](bool rewarded) { outcomes.push_back(rewarded); });
        }
        StepSeconds(1);
        openedBySecond.push_back(interstitialsOpened);
    }
    StepSeconds(10);  // the last advertisement ends
    ASSERT_FALSE(network->showing());

    // Every video that was shown and watched to its end granted once, and nothing else did.
    const size_t shown = rewardedQueued - policy->shows[static_cast<int>(AdFormat::RewardedVideo)].size();
    int watched = 0;
    for (size_t k = 0; k < shown; ++k) watched += !scriptedShows[k].fails && !scriptedShows[k].closesEarly;
    EXPECT_GT(watched, 5) << "shown " << shown << ", asked " << asked << ", answered " << outcomes.size()
                          << ", interstitials " << interstitialsOpened;
    EXPECT_LT(watched, static_cast<int>(shown));  // some were closed early or failed
    EXPECT_EQ(rewardsGranted, watched);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), true), watched);
    EXPECT_LE(outcomes.size(), static_cast<size_t>(asked));

    // The countdown keeps coming back after failed loads and shows: interstitials open in
    // every stretch of two minutes, to the end of the run.
    for (int from = 0; from + 120 <= 600; from += 120) {
        SCOPED_TRACE(from);
        const int before = from == 0 ? 0 : openedBySecond[from - 1];
        EXPECT_GT(openedBySecond[from + 119], before);
    }
    // The game goes on: still in the chapter, its clock running, nothing left paused.
    EXPECT_TRUE(gc->inGame);
    EXPECT_TRUE(ads->IsRoutineRunning("CheckShowAds"));
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    const double clock = world->time.time;
    StepSeconds(1);
    EXPECT_GT(world->time.time, clock);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
