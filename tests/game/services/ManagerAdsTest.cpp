/*
 * Exercises the ad manager against a simulated ad network whose loads and shows each test scripts
 * through the policy object. The outcome is scripted first, then an advertisement is requested or
 * a chapter started, and time moves only as the test steps seconds or frames. Results are read
 * back from the callbacks, the countdown text, the log and the recorded analytics and attribution
 * calls. Because closing one advertisement loads the next, a scripted load failure hits the reload
 * after a show, not the advertisement already waiting.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "game/core/Prefs.h"
#include "game/ui/GamePlayUIFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {
class ManagerAdsTest : public HudSceneTest {
protected:
    /// Records the texts the countdown panel shows into `countdown`.
    void WatchCountdown() {
        // Each call adds one more listener, so calling this twice without removing the first would
        // record every text twice.
        hud->txtAdsInGame->textChanged.AddListener([this](const std::string& s) { countdown.push_back(s); });
    }
    // Every answer is kept in order rather than only the last, so a callback that ran twice shows
    // up as an extra element.
    std::vector<bool> outcomes;
    std::vector<std::string> countdown;
    std::function<void(bool)> Recorder() {
        return [this](bool v) { outcomes.push_back(v); };
    }
};

// Joins `n` copies of `v` end to end, so two rounds of a four-text countdown give eight entries;
// zero copies give an empty list.
std::vector<std::string> Repeat(const std::vector<std::string>& v, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), v.begin(), v.end());
    return out;
}
}  // namespace

TEST_F(ManagerAdsTest, StartUpUsesThePlatformKeyFromSettingsAndNeverLogsAKey) {
    const auto& settings = AdMediationService::Of(*world).settings();
    EXPECT_EQ(ads->appKey, settings.appKeyUnexpected);  // a desktop build is neither Android nor iOS
    EXPECT_TRUE(network->initialized());
    EXPECT_TRUE(network->IsInterstitialReady());
    EXPECT_TRUE(network->IsRewardedVideoAvailable());
    ASSERT_NE(network->banner(), nullptr);
    EXPECT_TRUE(log.Contains("ads: initialisation complete"));
    EXPECT_TRUE(log.Contains("ads: banner loaded | ad unit banner"));
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find(settings.appKeyAndroid), std::string::npos) << line;
        EXPECT_EQ(line.find(settings.appKeyIOS), std::string::npos) << line;
    }
    struct Case {
        const char* platform;
        bool testMode;
        const char* expected;
    };
    // The last row has a platform with a key of its own and still expects "S": test mode wins over
    // the platform. A platform that is neither Android nor iOS falls through to "U".
    const Case cases[] = {{"android", false, "A"}, {"ios", false, "I"}, {"other", false, "U"}, {"ios", true, "S"}};
    for (const Case& c : cases)
        EXPECT_EQ(ManagerAds::SelectAppKey(c.platform, c.testMode, "S", "A", "I", "U"), c.expected) << c.platform;
}

TEST_F(ManagerAdsTest, CountdownShowsThreeToZeroThenAnInterstitialEveryInterval) {
    ads->timeShowAds = 5;
    WatchCountdown();
    Play(0);
    // With a 5 s interval the panel appears when 3 s remain, which is 2 s after the start.
    // Stopping at 1.95 s and then at 2.05 s brackets that moment.
    StepSeconds(1.95);
    EXPECT_TRUE(countdown.empty());
    StepSeconds(0.1);
    EXPECT_TRUE(hud->adsInGame->activeSelf());
    EXPECT_EQ(countdown, (std::vector<std::string>{"00:03"}));
    // This reaches 5.05 s: the texts for 2, 1 and 0 fall at about 3, 4 and 5 s.
    StepSeconds(3);
    // 0 is shown and at once replaced by hiding the panel, right before the interstitial.
    EXPECT_EQ(countdown, (std::vector<std::string>{"00:03", "00:02", "00:01", "00:00"}));
    EXPECT_FALSE(hud->adsInGame->activeSelf());
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 1);
    StepSeconds(5);
    // The second countdown ends on the frame its cool-down does: it still gets its interstitial.
    EXPECT_EQ(countdown, Repeat({"00:03", "00:02", "00:01", "00:00"}, 2));
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 2);
    gc->inGame = false;  // lost or won: the countdown ends
    // Longer than a whole interval, so a countdown that had survived the end of play would have
    // opened a third interstitial by now.
    StepSeconds(6);
    EXPECT_FALSE(ads->IsRoutineRunning("CheckShowAds"));
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 2);
}

TEST_F(ManagerAdsTest, ARestartReplacesTheRunningCountdown) {
    ads->timeShowAds = 10;
    Play(0);
    StepSeconds(4.05);
    // Four whole seconds have been counted off the 10.
    EXPECT_FLOAT_EQ(ads->timeShowAdsInGame, 6);
    gc->PlayAgain();  // a revive while the countdown runs
    StepSeconds(1.0);
    // The restart begins again at 10 and one second has passed. Had the earlier routine kept
    // running beside the new one, both would have taken a second off and 8 would be left.
    EXPECT_FLOAT_EQ(ads->timeShowAdsInGame, 9);  // one routine counts, not two
    Play(1);  // a quick chapter change
    StepSeconds(2.0);
    // The chapter change starts from 10 once more instead of going on from 9, and two seconds
    // leave 8.
    EXPECT_FLOAT_EQ(ads->timeShowAdsInGame, 8);
    EXPECT_FLOAT_EQ(ads->requestedInterval, 61.0f);
}

TEST_F(ManagerAdsTest, ACountdownWhoseEndFindsAFingerDownCountsTheNextIntervalFromTheShow) {
    ads->timeShowAds = 5;
    Play(0);
    world->input.PushTouch(3, {1000, 400}, TouchPhase::Began);
    StepSeconds(8);  // the countdown ended at 5 s under the finger
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 0);
    // An interstitial that falls due while a touch is held is kept waiting, not dropped; it opens
    // after the finger lifts.
    EXPECT_TRUE(ads->interstitialPending);
    world->input.PushTouch(3, {1000, 400}, TouchPhase::Ended);
    StepSeconds(0.6);
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 1);
    // Counted from the request the next would come 2 s later and meet the cool-down of this
    // show, which would swallow it; counted from the show it comes after a whole interval.
    StepSeconds(4.8);
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 1);
    // Together the two steps place the second show between 4.8 s and 5.2 s after the first was
    // seen. With a 5 s interval counted from the show, the first must have opened roughly 0.4 to
    // 0.6 s after the finger lifted.
    StepSeconds(0.4);
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 2);
}

TEST_F(ManagerAdsTest, AnIntervalThatIsNotPositiveCountsTheDefault) {
    // Each case runs about 121 simulated seconds, so longer frames keep it to some 1,200 of them.
    frameTime = 0.1;
    for (int64_t interval : {int64_t{0}, int64_t{-5}}) {
        SCOPED_TRACE(interval);
        // The cases share one world, so what the previous one recorded has to go before this one
        // is counted.
        analytics->events.clear();
        countdown.clear();
        WatchCountdown();
        ads->timeShowAds = interval;
        // While this flag is set a request shows nothing, so one left over from earlier would hide
        // the interstitial expected below.
        ads->checkShowFull = false;
        Play(0);
        EXPECT_FLOAT_EQ(ads->timeShowAdsInGame, 60);
        StepSeconds(60.05);
        EXPECT_EQ(countdown, (std::vector<std::string>{"00:03", "00:02", "00:01", "00:00"}));
        EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 1);
        // The next case calls WatchCountdown again; with the old listener still attached each text
        // would be recorded twice and the comparison would fail.
        hud->txtAdsInGame->textChanged.RemoveAllListeners();
        ui->ShowUI(MenuUI::HomeUI);
        // Ends the running countdown, so the wait below cannot open another interstitial and the
        // next case starts from a fresh one.
        gc->inGame = false;
        StepSeconds(61);  // the cool-down ends
    }
}

TEST_F(ManagerAdsTest, InterstitialCoolDownAndReadiness) {
    ads->timeShowAds = 30;
    int closed = 0;
    // Covers the three ways a request can end: shown, with the callback on close; refused by the
    // cool-down; or nothing ready. In the last two the callback runs inside the call, so the
    // caller is never left waiting.
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 0);  // called when the interstitial closes, not before
    EXPECT_TRUE(ads->checkShowFull);
    StepFrames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(network->IsInterstitialReady());  // the next one was loaded on close
    ads->ShowInterstitial([&] { ++closed; });      // within the cool-down: at once, nothing shown
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 1);
    // The cool-down lasts as long as the interval, 30 s here; the extra 0.05 s carries the run
    // past its end.
    StepSeconds(30.05);
    EXPECT_FALSE(ads->checkShowFull);
    // Nothing ready (the reload after this one fails): the caller proceeds at once, and the
    // manager loads again.
    policy->FailNextLoad(AdFormat::Interstitial);
    // This request still shows the interstitial that is already loaded. The scripted failure
    // strikes the load that follows its close, which is why the count rises to 2 before readiness
    // is lost.
    ads->ShowInterstitial();
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 2);
    StepFrames(1);
    EXPECT_FALSE(network->IsInterstitialReady());
    ads->checkShowFull = false;  // as if its cool-down were over
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 3);
    // A request that showed nothing must not start a cool-down, or the next real chance would be
    // lost as well.
    EXPECT_FALSE(ads->checkShowFull);
    StepFrames(1);
    EXPECT_TRUE(log.Contains("ads: interstitial load failed | error 509: no fill"));
    // The request that found nothing started a new load, and one frame was enough to fill it. No
    // show was counted for it.
    EXPECT_TRUE(network->IsInterstitialReady());
    EXPECT_EQ(analytics->Count("INTER_AD_SHOW"), 2);
}

// Each row gives the answers expected inside the call and those expected some frames later. Whole
// lists are compared, so an answer given twice fails as surely as a wrong one: the unavailable
// case must hold {false} at once and still exactly {false} five frames on.
TEST_F(ManagerAdsTest, RewardedOutcomesReachTheCallerOnce) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<bool> atOnce;
        std::vector<bool> later;
    };
    const std::vector<Case> cases = {
        {"watched", [] {}, {}, {true}},
        {"closed early", [&] { policy->CloseNextEarly(AdFormat::RewardedVideo); }, {}, {false}},
        {"unavailable",
         [&] {
             // Watch one whose reload fails: none is left for the request.
             policy->FailNextLoad(AdFormat::RewardedVideo);
             // Uses up the loaded video so that the scripted failure falls on its reload. The
             // callback is empty, so this request adds nothing to the recorded answers.
             ads->ShowRewarded({});
             StepFrames(2);
         },
         {false},
         {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        outcomes.clear();
        ads->ShowRewarded(Recorder());
        EXPECT_EQ(outcomes, c.atOnce);
        StepFrames(5);
        EXPECT_EQ(outcomes, c.later.empty() ? c.atOnce : c.later);
        StepFrames(2);  // the service has it loaded again
    }
    // Four requests were made: one in each case and one while arranging the last. The request that
    // had no video to show adds no event, which leaves three.
    EXPECT_EQ(analytics->Count("VIDEO_REWARD_AD_SHOW"), 3);
}

TEST_F(ManagerAdsTest, AFailedShowLeavesItsCallbackToBeReplaced) {
    std::vector<std::string> calls;
    policy->FailNextShow(AdFormat::RewardedVideo);
    ads->ShowRewarded([&](bool v) { calls.push_back(std::string("first:") + (v ? "true" : "false")); });
    StepFrames(3);
    // A failed show answers neither true nor false, so a caller cannot count on hearing back from
    // every request.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("ads: rewarded video show failed | error 520: show failed"));
    ads->ShowRewarded([&](bool v) { calls.push_back(std::string("second:") + (v ? "true" : "false")); });
    StepFrames(3);
    // The second request takes the place of the first one's callback instead of queuing behind it;
    // the prefixes tell which of the two ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"second:true"}));
}

TEST_F(ManagerAdsTest, EveryImpressionsRevenueGoesToAttributionAndAnalytics) {
    policy->revenue = 0.037;
    ads->ShowInterstitial();
    StepFrames(1);
    ASSERT_EQ(attribution->records.size(), 1u);
    const AdRevenueRecord& r = attribution->records[0];
    EXPECT_EQ(r.source, "ironsource_sdk");
    EXPECT_DOUBLE_EQ(r.revenue, 0.037);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.adRevenueNetwork, "local");
    EXPECT_EQ(r.adRevenueUnit, "interstitial");
    EXPECT_EQ(r.adRevenuePlacement, "DefaultInterstitial");
    ASSERT_EQ(analytics->Count("ad_impression"), 1);
    // The result is dereferenced without a check, which relies on the assertion above that exactly
    // one such event exists.
    const auto& e = *std::find_if(analytics->events.begin(), analytics->events.end(),
                                  [](const auto& ev) { return ev.name == "ad_impression"; });
    const AnalyticsParams expected = {{"ad_platform", std::string("ironSource")},
                                      {"ad_source", std::string("local")},
                                      {"ad_unit_name", std::string("interstitial")},
                                      {"ad_format", std::string("Simulated interstitial")},
                                      {"currency", std::string("USD")},
                                      {"value", 0.037}};
    // The full parameter set is compared, so an added or missing parameter fails as well as a
    // changed value.
    EXPECT_EQ(e.params, expected);
    // An impression without a value is not reported as a made-up zero.
    ImpressionData noValue;
    noValue.adNetwork = "local";
    noValue.adUnit = "banner";
    // The first argument decides how listeners are called; this one runs them on the spot, so the
    // checks below need no frame step. Both counts stay at the 1 left by the interstitial.
    network->events.impressionDataReady.Raise([](const auto& f) { f(); }, noValue);
    EXPECT_EQ(attribution->records.size(), 1u);
    EXPECT_EQ(analytics->Count("ad_impression"), 1);
    EXPECT_TRUE(log.errors.back().find("without a revenue value") != std::string::npos);
}

TEST_F(ManagerAdsTest, PreShowStepsStillTheGameBeneathTheAdvertisement) {
    Prefs::SAVE_REMOTECONTROL = 1;
    Prefs::SAVE_HANDCONTROL = 1;
    Play(0);
    auto* remoteAnim = remote->AddComponent<Animator>();
    auto* handAnim = hand->AddComponent<Animator>();
    gc->animRemoteControl = remoteAnim;
    gc->animhandControl = handAnim;
    // Starts from a value other than 0 so that the reset to 0 below can be seen.
    handAnim->SetInteger("ChangeAnimRun", 2);
    stick->SetInput({0.5f, 0.5f});
    stick->ShowBackground(true);
    // No frame is stepped before the checks, so the animators and the stick must already be
    // stilled when this call returns.
    ads->ShowRewarded({});
    EXPECT_FALSE(remoteAnim->enabled());
    EXPECT_EQ(handAnim->GetInteger("ChangeAnimRun"), 0);
    EXPECT_EQ(stick->input(), glm::vec2(0));
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());
}

TEST_F(ManagerAdsTest, TheGameIsPausedUnderAFullScreenAdvertisement) {
    Play(0);
    Make("GameProbe")->AddComponent<Probe>();
    // Four seconds keep the video open through the one-second step below, so closing it by hand
    // counts as closing early and the answer is false.
    policy->NextShowLasts(AdFormat::RewardedVideo, 4.0);
    ads->ShowRewarded(Recorder());
    EXPECT_TRUE(world->applicationPaused());
    EXPECT_TRUE(network->paused());  // the manager forwarded the pause to the service
    EXPECT_EQ(EventsOf("Pause").size(), 1u);
    double gameTime = world->time.time;
    StepSeconds(1);
    // Game time must stand exactly still although a second of frames has been stepped.
    EXPECT_DOUBLE_EQ(world->time.time, gameTime);
    EXPECT_TRUE(hud->popupTutorials->activeSelf());  // the hint waits under the advertisement
    world->Find("AdOverlay/Panel/Close")->GetComponent<Button>()->Press();
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_FALSE(network->paused());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    StepFrames(2);
    EXPECT_EQ(outcomes, (std::vector<bool>{false}));
    EXPECT_GT(world->time.time, gameTime);
}

TEST_F(ManagerAdsTest, AFailedBannerIsDestroyedAndLoadedAgain) {
    policy->FailNextLoad(AdFormat::Banner);
    ads->ShowBanner();
    // The failed banner is gone as soon as the call returns. Only one failure was scripted, so the
    // load made by the next frame succeeds.
    EXPECT_EQ(network->banner(), nullptr);
    StepFrames(1);
    EXPECT_TRUE(log.Contains("ads: banner load failed | error 509: no fill"));
    EXPECT_NE(network->banner(), nullptr);
    ads->HideBanner();
    EXPECT_EQ(network->banner(), nullptr);
}
