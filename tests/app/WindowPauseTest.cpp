// The window's focus and visibility as the application pause.
#include "app/common/WindowPause.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/FaultInjectingVfs.h"
#include "game/core/Prefs.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;
using app::WindowPause;
using Ev = WindowPause::Event;

// Feeds window events to a WindowPause and compares three views of the outcome: the hooks a probe
// component received, the world's paused flag and the object's own state. The probe writes to a
// shared event list, which has to be cleared after set-up so that a test sees just its own events.
// The later tests bring in other parties to the pause: an advertisement holding it, a listener for
// the app state and a store with an unsaved write.
class WindowPauseTest : public WorldTest {
protected:
    // One frame lets the probe get through its start-up, and clearing afterwards drops the events
    // that recorded.
    WindowPauseTest() {
        Make("Game")->AddComponent<Probe>();
        StepFrames(1);
        ProbeEvents().clear();
    }
    // Keeps the pause hooks alone, in order, and cuts the five characters of "Game:", so
    // "Game:Pause" becomes "Pause".
    std::vector<std::string> Pauses() {
        std::vector<std::string> out;
        for (const std::string& e : ProbeEvents())
            if (e == "Game:Pause" || e == "Game:Resume") out.push_back(e.substr(5));
        return out;
    }
    WindowPause pause;
};

TEST_F(WindowPauseTest, LeavingTheFrontPausesOnceAndComingBackResumesOnce) {
    const struct {
        const char* what;
        std::vector<Ev> events;
        std::vector<std::string> hooks;
        bool pausedAfter;
    } cases[] = {
        {"focus lost", {Ev::FocusLost}, {"Pause"}, true},
        {"focus lost and back", {Ev::FocusLost, Ev::FocusGained}, {"Pause", "Resume"}, false},
        {"minimised and restored", {Ev::Minimized, Ev::Restored}, {"Pause", "Resume"}, false},
        // Minimising takes the focus too: one pause, and back only when both came back.
        {"minimised, focus lost, restored", {Ev::Minimized, Ev::FocusLost, Ev::Restored}, {"Pause"}, true},
        {"... then focused", {Ev::Minimized, Ev::FocusLost, Ev::Restored, Ev::FocusGained}, {"Pause", "Resume"}, false},
        {"hidden and shown", {Ev::Hidden, Ev::Shown}, {"Pause", "Resume"}, false},
        {"focus gained twice", {Ev::FocusGained, Ev::FocusGained}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new world, a new probe and a new WindowPause; a case that ends paused,
        // such as "focus lost", would otherwise leak into the next one.
        world = std::make_unique<World>();
        Make("Game")->AddComponent<Probe>();
        StepFrames(1);
        ProbeEvents().clear();
        pause = WindowPause();
        for (Ev e : c.events) pause.Handle(*world, e);
        EXPECT_EQ(Pauses(), c.hooks);
        EXPECT_EQ(world->applicationPaused(), c.pausedAfter);
        EXPECT_EQ(pause.paused(), c.pausedAfter);
    }
}

// A window without focus may still be visible, so it pauses the game but must keep drawing.
TEST_F(WindowPauseTest, OnlyAMinimisedOrHiddenWindowSkipsDrawing) {
    pause.Handle(*world, Ev::FocusLost);
    EXPECT_TRUE(pause.paused());
    EXPECT_FALSE(pause.hidden());
    pause.Handle(*world, Ev::Minimized);
    EXPECT_TRUE(pause.hidden());
}

TEST_F(WindowPauseTest, APauseAnAdvertisementHoldsOutlastsTheWindowComingBack) {
    // The world is already paused when the focus goes, so this pause isn't the window's, and
    // regaining the focus must leave it in place.
    world->SetApplicationPaused(true);  // an advertisement covers the game
    pause.Handle(*world, Ev::FocusLost);
    pause.Handle(*world, Ev::FocusGained);
    EXPECT_TRUE(world->applicationPaused());
    world->SetApplicationPaused(false);  // it closes
    // And the window's own pause is the window's to lift, even if the ad ended meanwhile.
    pause.Handle(*world, Ev::FocusLost);
    EXPECT_TRUE(world->applicationPaused());
    pause.Handle(*world, Ev::FocusGained);
    EXPECT_FALSE(world->applicationPaused());
}

TEST_F(WindowPauseTest, AppOpenAdvertisementsHearTheAppLeaveAndComeBack) {
    std::vector<AppState> heard;
    AppOpenAds::Of(*world).SubscribeAppState([&](AppState s) { heard.push_back(s); });
    pause.Handle(*world, Ev::Minimized);
    pause.Handle(*world, Ev::FocusLost);  // no change: already away
    pause.Handle(*world, Ev::FocusGained);
    pause.Handle(*world, Ev::Restored);
    // Running frames before the comparison means a late or repeated notification would be caught
    // as well. Four events give two changes: FocusGained alone isn't a return, since the window is
    // still minimised until Restored.
    StepFrames(2);
    EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

// Going to the background gives progress that waited on a failing disk one more try.
TEST_F(WindowPauseTest, LeavingTheFrontWritesWhatWaitsForTheDisk) {
    // The order of these locals matters: they are destroyed in reverse, so the store closes before
    // the file system wrapper and the directory go.
    TempDir dir;
    FaultInjectingVfs vfs;
    ASSERT_TRUE(vfs.installed());
    auto store = KeyValueStore::Open(dir.path() / "progress.db");
    ASSERT_NE(store, nullptr);
    game::Prefs::Bind(store.get());
    vfs.Arm(1, FaultInjectingVfs::Mode::Always);
    EXPECT_FALSE(store->SetInt("LEVEL", 2));
    vfs.Disarm();
    // The failed write is kept for later, and disarming the fault doesn't write it by itself; the
    // pause below has to.
    ASSERT_EQ(store->pendingWrites(), 1u);
    pause.Handle(*world, Ev::FocusLost);
    EXPECT_EQ(store->pendingWrites(), 0u);
    // The binding was made with a raw pointer, so it is undone before the store is destroyed.
    game::Prefs::Bind(nullptr);
}
