// Captions name what happened, not the sound that marks it: taps on the shipped chapter 1 map
// (the desk puzzle, its card panel, a card door, a plain door, the lift) each show their event.
#include <string>
#include <vector>

#include "e2e/GameScenes.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/core/ComfortPrefs.h"
#include "game/core/GameController.h"
#include "game/core/MapController.h"
#include "game/items/Items.h"
#include "game/items/MiniGameChangeColor.h"
#include "game/items/SelectionManager.h"
#include "game/ui/CaptionStrip.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Both tests call StartChapterOne first, look items up by their type and id rather than by scene
// path, and compare the text that Tap returns with the expected caption.
class EventCaptionTest : public testsupport::GameTest {
protected:
    // Loads the real scenes, switches captions on, presses the chapter button and waits two frames
    // for the map. Returns void because the ASSERT_ macros need it. `strip` and `sel` stay null
    // until this has run, so Tap must come after it.
    void StartChapterOne() {
        world->Service<AudioMixer>();
        std::string error;
        ASSERT_EQ(e2e::LoadGameScenes(*world, error), 2u) << error;
        StepSeconds(3.5);
        ComfortPrefs::SetCaptions(true);
        world->Find("Home/Chapters/Chapter1")->GetComponent<Button>()->Press();
        StepFrames(2);
        ASSERT_TRUE(MapController::ins);
        strip = world->Find("Gameplay/Captions")->GetComponent<CaptionStrip>();
        sel = world->Find("Gameplay")->GetComponentInChildren<SelectionManager>(true);
        ASSERT_TRUE(strip && sel);
    }

    /// The first item of the map that passes `pick`.
    template <class T = Items, class F>
    T* Find(F pick) {
        for (T* item : MapController::ins->gameObject()->GetComponentsInChildren<T>(true))
            if (pick(*item)) return item;
        return nullptr;
    }

    /// Taps the item as the use button does and gives the newest caption.
    std::string Tap(Items* item) {
        // A missing item turns into a readable text, so the comparison in the test fails with its
        // reason instead of dereferencing null.
        if (!item) return "(no such item on the map)";
        // Shoot takes no argument: the item it acts on has to be in `_selection` beforehand.
        sel->_selection = item->transform();
        sel->Shoot();
        auto shown = strip->shown();
        return shown.empty() ? "(no caption)" : shown.back();
    }

    CaptionStrip* strip = nullptr;
    SelectionManager* sel = nullptr;
};

}  // namespace

TEST_F(EventCaptionTest, TheDeskPuzzleCaptionsRightAndWrongPressesNotDoors) {
    StartChapterOne();
    Items* panel = Find([](Items& i) { return i.typeButton == TypeButton::ButtonACTIVEMINIGAME1; });
    ASSERT_NE(panel, nullptr);
    // The panel's id is the index into `numberKeys`. A count of 1 there lets the tap be accepted;
    // `at` throws if the id is out of range.
    GameController::ins->numberKeys.at(static_cast<size_t>(panel->id)).number = 1;
    EXPECT_EQ(Tap(panel), "[card accepted: the desk buttons light up]");

    auto desk = [&](int id) {
        return Find<MiniGameChangeColor>([&](MiniGameChangeColor& d) { return d.gameItem == GameItem::MINIGAME1MAP1 && d.id == id; });
    };
    // With the count at 0 the row expects desk 0 next, so pressing desk 1 is the wrong press and
    // desk 0 the right one.
    ASSERT_EQ(MapController::ins->countMiniGame, 0);
    EXPECT_EQ(Tap(desk(1)), "[wrong desk: a buzz, the row starts over]");
    EXPECT_EQ(Tap(desk(0)), "[the desk button lights green]");
    // Goes through the lines still on the strip, so a door caption beside the newest one would be
    // caught too.
    for (const std::string& line : strip->shown()) EXPECT_EQ(line.find("door"), std::string::npos) << line;
    EXPECT_EQ(AudioManager::ins->played.back(), "OpenDoorNotKey") << "the sound itself is unchanged";
}

TEST_F(EventCaptionTest, DoorsAndTheLiftCaptionTheirOwnEvents) {
    StartChapterOne();
    struct Case {
        const char* what;
        TypeButton button;
        const char* caption;
    };
    const Case cases[] = {
        {"a card door without its card", TypeButton::ButtonKeyDoor, "[the card reader buzzes: no card]"},
        {"a door with a button", TypeButton::ButtonNotKeyDoor, "[a button clicks, a door slides open]"},
        {"the lift's button", TypeButton::ButtonElevator, "[a button clicks, the lift starts]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Items* item = Find([&](Items& i) { return i.statusItem == StatusItem::ANIM && i.typeButton == c.button; });
        ASSERT_NE(item, nullptr);
        // Emptying the slot for this door's id makes the reader refuse; the other two cases need
        // no key count.
        if (c.button == TypeButton::ButtonKeyDoor) GameController::ins->numberKeys.at(static_cast<size_t>(item->id)).number = 0;
        EXPECT_EQ(Tap(item), c.caption);
    }
    // The streamed `front()` is evaluated only if the expectation fails, which is when the list
    // has an entry.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}
