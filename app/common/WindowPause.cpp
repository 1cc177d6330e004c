#include "app/common/WindowPause.h"

#include "app/common/PauseKey.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Prefs.h"

namespace app {

bool WindowPause::Handle(engine::World& world, Event e) {
    const bool was = paused();
    switch (e) {
        case Event::FocusGained: focused_ = true; break;
        case Event::FocusLost: focused_ = false; break;
        case Event::Minimized:
        case Event::Hidden: hidden_ = true; break;
        case Event::Restored:
        case Event::Shown: hidden_ = false; break;
    }
    const bool now = paused();
    if (now == was) return false;
    if (now) {
        // A phone may end a background app without warning: progress that waited on a failing
        // disk gets one more try now.
        if (engine::KeyValueStore* store = game::Prefs::store()) store->Flush();
        if (!world.applicationPaused()) {
            // A game that comes back must come back paused, never straight into play.
            PauseKey::PauseForBackground(world);
            world.SetApplicationPaused(true);
            ownsPause_ = true;
        }
    } else if (ownsPause_) {
        ownsPause_ = false;
        world.SetApplicationPaused(false);
    }
    // App-open advertisements listen for the app coming back to the front.
    if (auto* ads = world.FindService<engine::AppOpenAds>())
        ads->NotifyAppState(now ? engine::AppState::Background : engine::AppState::Foreground);
    return true;
}

}  // namespace app
