/*
 * Drives a simulated ad network inside a test world and compares the names of the events it
 * raises, in order, with the expected lists. The fixture builds the network with either a scripted
 * policy, whose answers a test queues up, or none, so that the settings decide. Listeners append
 * to one shared list, which fills only as frames are stepped; a test therefore calls the network,
 * steps the world, then takes the list. State such as readiness, the overlay, the pause and the
 * time scale is read directly, often before any frame has run.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/ScriptedAdPolicy.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

namespace {
// Also the text searched for in the log to prove the key is not written there, so it should be
// something no log line would hold by chance.
const char* kKey = "abcd1234";

// A network with every event of the families the game uses recorded by name, in order.
class AdNetworkTest : public WorldTest {
protected:
    // May be called again within a test: the old network is destroyed once the new one is
    // constructed, and the listeners have to be added anew because the events belong to the
    // network. The recorded lists are not cleared here, so a test that loops must take or clear
    // them itself.
    void Build(const AdMediationSettings& s, std::shared_ptr<AdNetworkPolicy> p) {
        net = std::make_unique<SimulatedAdNetwork>(*world, s, std::move(p));
        auto& e = net->events;
        Record(e.initializationCompleted, "init");
        Record(e.interstitialReady, "is-ready");
        Record(e.interstitialLoadFailed, "is-load-failed");
        Record(e.interstitialOpened, "is-opened");
        Record(e.interstitialShowSucceeded, "is-show-succeeded");
        Record(e.interstitialShowFailed, "is-show-failed");
        Record(e.interstitialClosed, "is-closed");
        Record(e.rewardedOpened, "rv-opened");
        Record(e.rewardedClosed, "rv-closed");
        Record(e.rewardedAvailabilityChanged, "rv-available");
        Record(e.rewardedStarted, "rv-started");
        Record(e.rewardedEnded, "rv-ended");
        Record(e.rewardedRewarded, "rv-rewarded");
        Record(e.rewardedShowFailed, "rv-show-failed");
        Record(e.rewardedAdRewarded, "rv2-rewarded");
        Record(e.rewardedAdClosed, "rv2-closed");
        Record(e.bannerLoaded, "banner-loaded");
        Record(e.bannerLoadFailed, "banner-load-failed");
        Record(e.impressionDataReady, "impression");
    }
    void BuildScripted() { Build(settings, scripted); }

    // The name is captured by value because the parameter is gone by the time the event fires.
    // Note is chosen by argument type at compile time, so one listener body serves events of any
    // signature.
    template <class... A>
    void Record(UiEvent<A...>& event, std::string name) {
        event.AddListener([this, name](A... args) {
            std::string entry = name;
            Note(entry, args...);
            got.push_back(entry);
        });
    }
    // What the recorded name says about the arguments.
    template <class... T>
    void Note(std::string&, const T&...) {}
    // For an exact bool this plain overload beats the template, giving "rv-available:false". An
    // int would still go to the template, which matches without a conversion, and add nothing.
    void Note(std::string& e, bool available) { e += available ? ":true" : ":false"; }
    // Failures carry their code in the entry, as in "is-load-failed:509", so a comparison of lists
    // checks the reason too.
    void Note(std::string& e, const AdError& error) { e += ":" + std::to_string(error.code); }
    // The entry stays plain "impression"; the data is kept apart for tests that look at its
    // fields. Take does not clear this list.
    void Note(std::string&, const ImpressionData& d) { impressions.push_back(d); }
    // Empties the list as it hands it over, so two calls in a row check only what happened between
    // them.
    std::vector<std::string> Take() {
        auto out = got;
        got.clear();
        return out;
    }
    // Needs the scripted network, whose loads are answered at once; with a latency in the settings
    // one frame could leave them pending. The init and load events are dropped so that a test's
    // list starts at its show.
    void StartedAndLoaded() {
        net->Init(kKey);
        net->LoadInterstitial();
        net->LoadRewardedVideo();
        StepFrames(1);
        got.clear();
    }

    AdMediationSettings settings;
    // Shared with the network, so a test can still queue outcomes after the network is built.
    std::shared_ptr<ScriptedAdPolicy> scripted = std::make_shared<ScriptedAdPolicy>();
    std::unique_ptr<SimulatedAdNetwork> net;
    std::vector<std::string> got;
    std::vector<ImpressionData> impressions;
};
}  // namespace

TEST_F(AdNetworkTest, EventsComeFromTheFramePhaseNeverFromInsideTheCall) {
    BuildScripted();
    net->Init(kKey);
    net->LoadInterstitial();
    EXPECT_TRUE(net->IsInterstitialReady());  // the scripted answer is immediate...
    EXPECT_TRUE(got.empty());                 // ...its events wait for the frame
    StepFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"init", "is-ready"}));
    // A listener that loads again does not spin inside the drain: the answer comes next frame.
    scripted->FailNextLoad(AdFormat::Interstitial);
    // The queued failure is not used by this show, which has its advertisement already; it waits
    // for the load made by the listener below.
    net->ShowInterstitial();
    net->events.interstitialClosed.AddListener([this] { net->LoadInterstitial(); });
    StepFrames(1);
    EXPECT_EQ(got.back(), "is-closed");
    StepFrames(1);
    EXPECT_EQ(got.back(), "is-load-failed:509");
}

// Rates of exactly 0 or 1 leave nothing to chance. The latency of 0.5 s is bracketed: after 0.45 s
// only "init" has come, and at 0.55 s the answer has.
TEST_F(AdNetworkTest, SettingsDecideLatencyFillAndInjectedLoadFailures) {
    struct Case {
        const char* name;
        double fill, loadFailure;
        std::string expected;
    };
    const Case cases[] = {{"filled", 1, 0, "is-ready"}, {"no fill", 0, 0, "is-load-failed:509"},
                          {"injected failure", 1, 1, "is-load-failed:510"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.fillRate = c.fill;
        settings.loadFailureRate = c.loadFailure;
        settings.loadLatency = 0.5;
        Build(settings, nullptr);
        net->Init(kKey);
        net->LoadInterstitial();
        StepSeconds(0.45);
        EXPECT_EQ(Take(), (std::vector<std::string>{"init"}));
        StepSeconds(0.1);
        EXPECT_EQ(Take(), (std::vector<std::string>{c.expected}));
        EXPECT_EQ(net->IsInterstitialReady(), c.expected == "is-ready");
    }
}

TEST_F(AdNetworkTest, FullScreenAdvertisementsRaiseTheirFamiliesInOrder) {
    struct Case {
        const char* name;
        AdFormat format;
        AdShowOutcome outcome;
        std::vector<std::string> expected;
    };
    AdShowOutcome watched, early, fails;
    early.closesEarly = true;
    fails.fails = true;
    const Case cases[] = {
        {"interstitial", AdFormat::Interstitial, watched,
         {"is-opened", "is-show-succeeded", "impression", "is-closed"}},
        {"interstitial that fails", AdFormat::Interstitial, fails, {"is-show-failed:520"}},
        {"rewarded watched", AdFormat::RewardedVideo, watched,
         {"rv-opened", "rv-available:false", "rv-started", "impression", "rv-ended", "rv-rewarded", "rv2-rewarded",
          "rv-closed", "rv2-closed"}},
        {"rewarded closed early", AdFormat::RewardedVideo, early,
         {"rv-opened", "rv-available:false", "rv-started", "impression", "rv-closed", "rv2-closed"}},
        {"rewarded that fails", AdFormat::RewardedVideo, fails, {"rv-show-failed:520"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new network for each case, so an advertisement kept by a failed show cannot satisfy
        // the next one.
        BuildScripted();
        StartedAndLoaded();
        // Outcomes are queued per format, so the index has to be the format about to be shown.
        scripted->shows[static_cast<int>(c.format)].push_back(c.outcome);
        if (c.format == AdFormat::Interstitial) net->ShowInterstitial();
        else net->ShowRewardedVideo("Revive");
        StepFrames(1);
        EXPECT_EQ(Take(), c.expected);
        // A failed show keeps the loaded advertisement; a shown one needs a new load.
        bool ready = c.format == AdFormat::Interstitial ? net->IsInterstitialReady() : net->IsRewardedVideoAvailable();
        EXPECT_EQ(ready, c.outcome.fails);
    }
}

TEST_F(AdNetworkTest, ShowingWithoutAStartOrALoadFailsAtOnceWithItsReason) {
    BuildScripted();
    net->ShowInterstitial();
    net->Init("");  // no key: the service stays off
    EXPECT_TRUE(log.Contains("no application key"));
    net->LoadRewardedVideo();
    StepFrames(1);
    // The missing "init" shows that the empty key did not start the service, yet the refused calls
    // still report through the frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"is-show-failed:508", "rv-available:false"}));
    net->Init(kKey);
    StepFrames(1);
    got.clear();
    net->ShowRewardedVideo();
    StepFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"rv-show-failed:524"}));
    for (const auto& line : log.lines) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

// World time stands still at scale 0 while the 3 s show runs on, so the countdown cannot depend on
// game time. It ends between the two steps, at 2.9 s and 3.1 s.
TEST_F(AdNetworkTest, OverlayCoversTheGameHoldsItsClockAndPausesIt) {
    BuildScripted();
    StartedAndLoaded();
    Make("Game")->AddComponent<Probe>();
    world->time.timeScale = 0.5f;  // the game's own scale comes back at the end
    scripted->NextShowLasts(AdFormat::RewardedVideo, 3.0);
    net->ShowRewardedVideo();
    ASSERT_NE(net->overlay(), nullptr);
    EXPECT_TRUE(world->applicationPaused());
    EXPECT_EQ(EventsOf("Pause").size(), 1u);
    EXPECT_EQ(world->time.timeScale, 0.0f);
    auto* canvas = net->overlay()->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortOrder, SimulatedAdNetwork::kOverlaySortOrder);
    // The panel takes a tap anywhere on the screen.
    EXPECT_EQ(world->Service<EventSystem>().RaycastTop({10, 10}), world->Find("AdOverlay/Panel"));
    double gameTime = world->time.time;
    std::vector<std::string> counts;
    auto* text = world->Find("AdOverlay/Panel/Countdown")->GetComponent<Text>();
    // Added after the show has begun, so the text set at the start is not counted, only the later
    // changes.
    text->textChanged.AddListener([&](const std::string& s) { counts.push_back(s); });
    StepSeconds(2.9);
    EXPECT_EQ(counts, (std::vector<std::string>{"Reward in 2", "Reward in 1"}));
    EXPECT_DOUBLE_EQ(world->time.time, gameTime);  // nothing of the game moved
    EXPECT_EQ(std::count(got.begin(), got.end(), "rv-rewarded"), 0);
    StepSeconds(0.2);
    EXPECT_EQ(net->overlay(), nullptr);
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_EQ(EventsOf("Resume").size(), 1u);
    EXPECT_EQ(world->time.timeScale, 0.5f);
    EXPECT_EQ(std::count(got.begin(), got.end(), "rv-rewarded"), 1);
    StepFrames(1);
    EXPECT_EQ(world->Find("AdOverlay"), nullptr);  // destroyed at the end of its frame
}

TEST_F(AdNetworkTest, ClosingARewardedVideoEarlyForfeitsTheReward) {
    BuildScripted();
    StartedAndLoaded();
    scripted->NextShowLasts(AdFormat::RewardedVideo, 5.0);
    net->ShowRewardedVideo();
    StepSeconds(1);
    world->time.timeScale = 2;  // the game chose a scale meanwhile: it is left alone
    world->Find("AdOverlay/Panel/Close")->GetComponent<Button>()->Press();
    EXPECT_FALSE(net->showing());
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_EQ(world->time.timeScale, 2.0f);
    // The overlay and the pause end within Press itself, but the closing events still need a
    // frame.
    StepFrames(1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "rv-rewarded"), 0);
    EXPECT_EQ(got.back(), "rv2-closed");
}

// The banner is 320 x 50 points at its edge, and the screen keeps that strip and a gap reserved
// (for the interface to keep clear of) while it shows, in pixels of the screen's density.
TEST_F(AdNetworkTest, BannerSitsAtItsPositionUntilDestroyed) {
    BuildScripted();
    StartedAndLoaded();
    ScreenSize& screen = ScreenSize::Of(*world);
    screen.Set(1000, 500);
    struct Case {
        BannerPosition position;
        float dpi;
        float centreY, width, reservedBottom, reservedTop;
    };
    // The strip reserved is the banner and a gap of 8 points.
    for (const Case& c : {Case{BannerPosition::BOTTOM, 160, 25, 320, 58, 0}, Case{BannerPosition::TOP, 160, 475, 320, 0, 58},
                          Case{BannerPosition::BOTTOM, 320, 50, 640, 116, 0}}) {
        // Density 160 is one pixel a point: the banner's centre is at 25 from the bottom, or 500 -
        // 25 = 475 at the top, and 50 + 8 = 58 is reserved. At 320 everything doubles, to 640 wide
        // and 116 reserved.
        screen.SetDpi(c.dpi);
        // Loading over an existing banner replaces it: once the top one is loaded, the bottom
        // strip is back to 0.
        net->LoadBanner(BannerSize::BANNER, c.position);
        ASSERT_NE(net->banner(), nullptr);
        UiRect r = net->banner()->FindChild("Strip")->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(r.centre().y, c.centreY, 1e-3f);
        EXPECT_NEAR(r.size().x, c.width, 1e-3f);
        EXPECT_EQ(screen.reservedBottom(), c.reservedBottom);
        EXPECT_EQ(screen.reservedTop(), c.reservedTop);
        StepFrames(1);
    }
    EXPECT_EQ(std::count(got.begin(), got.end(), "banner-loaded"), 3);
    EXPECT_EQ(impressions.back().adUnit, "banner");
    net->DestroyBanner();
    StepFrames(1);
    EXPECT_EQ(world->Find("AdBanner"), nullptr);
    EXPECT_EQ(screen.reservedBottom(), 0.0f) << "no banner, nothing reserved";
    scripted->FailNextLoad(AdFormat::Banner);
    net->LoadBanner(BannerSize::BANNER, BannerPosition::BOTTOM);
    StepFrames(1);
    EXPECT_EQ(got.back(), "banner-load-failed:509");
}

TEST_F(AdNetworkTest, AnAppPausedByOthersHoldsItsLoads) {
    settings.loadLatency = 0.5;
    Build(settings, nullptr);
    net->Init(kKey);
    net->OnApplicationPause(true);
    net->LoadInterstitial();
    // Twice the latency passes, yet the answer is held. One frame after the pause ends is enough,
    // so the wait does not start over.
    StepSeconds(1);
    EXPECT_FALSE(net->IsInterstitialReady());
    net->OnApplicationPause(false);
    StepFrames(1);
    EXPECT_TRUE(net->IsInterstitialReady());
}

TEST_F(AdNetworkTest, ImpressionsNameTheNetworkUnitPlacementAndRevenue) {
    settings.networkName = "localnet";
    scripted->revenue = 0.25;
    BuildScripted();
    StartedAndLoaded();
    net->ShowRewardedVideo("Revive");
    StepFrames(1);
    ASSERT_EQ(impressions.size(), 1u);
    const ImpressionData& d = impressions[0];
    EXPECT_EQ(d.adNetwork, "localnet");
    EXPECT_EQ(d.adUnit, "rewarded_video");
    EXPECT_EQ(d.placement, "Revive");
    EXPECT_FALSE(d.instanceName.empty());
    ASSERT_TRUE(d.revenue.has_value());
    EXPECT_DOUBLE_EQ(*d.revenue, 0.25);
}

// Build is not called: the network under test is the one the world's service makes for itself. The
// cast is on a pointer, so another type gives null and a failed check instead of an exception.
TEST_F(AdNetworkTest, TheWorldServiceReadsTheShippedSettings) {
    auto& service = AdMediationService::Of(*world);
    EXPECT_FALSE(service.settings().appKeyAndroid.empty());
    EXPECT_NE(dynamic_cast<SimulatedAdNetwork*>(&service.mediation()), nullptr);
    EXPECT_TRUE(log.errors.empty());
}
