// The selection on the shipped chapters, played by the bot through the real input path: what a
// tap used up, hid or set moving is let go at once, so a second tap never repeats it; the toy
// door's video offer opens its door once; and the highlight marks only what the use button
// would act on now, also through a loss, a revive and going home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/common/bot/RouteLoader.h"
#include "e2e/GameSceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/items/SelectionManager.h"
#include "game/ui/GamePlayUI.h"

using app::bot::Route;
using app::bot::StepKind;

namespace {

class SelectionInChapters : public e2e::GameSceneTest {
protected:
    static Route ShippedRoute(const std::string& name) {
        auto r = app::bot::LoadRouteFile(std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes" / (name + ".json"));
        EXPECT_TRUE(r.ok()) << r.ErrorText();
        return r.ok() ? *r.route : Route{};
    }
    /// Index of the route's first `face` step aimed at `path` at or after `from`.
    static size_t FaceStep(const Route& route, size_t from, const std::string& path) {
        for (size_t i = from; i < route.steps.size(); ++i)
            if (route.steps[i].kind == StepKind::Face && route.steps[i].target == path) return i;
        ADD_FAILURE() << route.source << " never faces " << path;
        return route.steps.size();
    }
    /// Plays steps [from, to) of `route`.
    bool PlaySteps(const Route& route, size_t from, size_t to) {
        Route part{route.source, route.chapter, {}};
        for (size_t i = from; i < to && i < route.steps.size(); ++i) part.steps.push_back(route.steps[i]);
        bot->Start(part);
        app::bot::BotResult r = bot->Run(frameTime, 900);
        EXPECT_TRUE(r.passed()) << r.message;
        return r.passed();
    }
    bool Steps(const std::string& steps) {
        app::bot::BotResult r = Play(steps);
        EXPECT_TRUE(r.passed()) << r.message;
        return r.passed();
    }

    static game::SelectionManager* Selection() {
        game::GamePlayUI* hud = game::CurrentHud();
        return hud ? hud->GetComponent<game::SelectionManager>() : nullptr;
    }
    static game::Items* ItemAt(engine::World& w, const std::string& path) {
        engine::GameObject* go = w.Find(path);
        return go ? go->GetComponent<game::Items>() : nullptr;
    }
    int Heard(const char* sound) const {
        game::AudioManager* audio = game::AudioManager::ins.get();
        return audio ? static_cast<int>(std::count(audio->played.begin(), audio->played.end(), sound)) : 0;
    }
    static void ForgetSounds() {
        if (game::AudioManager* audio = game::AudioManager::ins.get()) audio->played.clear();
    }

    /// Every frame: the selection's renderers carry the highlight; every 10th frame, no other
    /// renderer in the world does. The first breach is kept with the frame's time.
    void WatchHighlights() {
        Watch([this](double t) {
            if (!stale.empty()) return;
            game::SelectionManager* sel = Selection();
            engine::Transform* target = sel ? sel->_selection.get() : nullptr;
            if (target)
                for (engine::Renderer* r : target->gameObject()->GetComponents<engine::Renderer>())
                    if (!r->highlighted) stale = "the selection " + target->gameObject()->path() + " is not highlighted";
            if (++frames % 10 != 0 && stale.empty()) return;
            game::GameController* gc = game::GameController::ins.get();
            for (engine::GameObject* root : world->roots())
                for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) {
                    if (!r->highlighted) continue;
                    const bool owned = target && gc && gc->inGame &&
                                       (r->gameObject() == target->gameObject() || r->transform()->IsChildOf(target));
                    if (!owned) stale = r->gameObject()->path() + " is highlighted but not selected";
                }
            if (!stale.empty()) stale += " at " + std::to_string(t) + " s";
        });
    }
    int HighlightedRenderers() const {
        int n = 0;
        for (engine::GameObject* root : world->roots())
            for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) n += r->highlighted;
        return n;
    }
    /// Whether every part of `go` that draws is marked: a toy is built of many.
    static bool AllHighlighted(const engine::GameObject& go) {
        const auto parts = go.GetComponentsInChildren<engine::Renderer>();
        return !parts.empty() &&
               std::all_of(parts.begin(), parts.end(), [](const engine::Renderer* r) { return r->highlighted; });
    }

    std::string stale;
    long frames = 0;
};

// One row: the route reaches an object and taps it; 0.6 s later (past the tap debounce) the H
// key, the use button's keyboard twin, is pressed twice. What the first tap did must not happen
// again, and the use button must be gone the frame after the tap.
struct SecondTap {
    const char* name;
    int chapter;
    const char* path;   // the object the route faces and taps
    const char* button; // "use" or "needles"
    const char* sound;  // heard once per real use
    // What one use changes, measured before the tap and after the presses (a negative change
    // stands for the object's own distanceMove).
    std::function<float(game::Items&)> measure;
    float change;
};

TEST_F(SelectionInChapters, ASecondTapNeverRepeatsWhatTheFirstUsedHidOrSetMoving) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    auto keys = [](game::Items& card) {
        return static_cast<float>(game::GameController::ins->numberKeys[static_cast<size_t>(card.id)].number);
    };
    // Where the section's leaf stands along its axis: one move is distanceMove.
    auto leaf = [](game::Items& gate) {
        glm::vec3 axis(0);
        gate.AxisVector(axis);
        return glm::dot(gate.animMove[0]->localPosition(), glm::normalize(axis));
    };
    auto blood = [](game::Items&) { return game::MapController::ins->mlBottleBlood; };
    auto none = [](game::Items&) { return 0.0f; };
    const std::vector<SecondTap> rows = {
        {"key card", 1, "Chapter1/TutorialCard", "use", game::PreConsts::AUDIO_PICKKEY, keys, 1},
        {"a section of a moving group", 1, "Chapter1/Gates/GateLeft/Button", "use", game::PreConsts::AUDIO_OPENROAD,
         leaf, -1},
        {"the cannon breech", 3, "Chapter3/RocketRoom/Cannon/Breech", "use", game::PreConsts::AUDIO_PLAYROCKET, none, 0},
        {"a monster sampled for the bottle", 3, "Chapter3/Ward/Sleeper0/Body", "needles",
         game::PreConsts::AUDIO_PULLBLOOD, blood, 0.1f},
    };
    WatchHighlights();
    game::Prefs::LEVEL = 2;  // every chapter open
    for (int chapter : {3, 1}) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        ASSERT_TRUE(StartChapter(chapter));
        const Route route = ShippedRoute("chapter" + std::to_string(chapter));
        size_t next = 0;
        for (const SecondTap& row : rows) {
            if (row.chapter != chapter) continue;
            SCOPED_TRACE(row.name);
            const size_t face = FaceStep(route, next, row.path);
            ASSERT_TRUE(PlaySteps(route, next, face + 1));
            ASSERT_EQ(route.steps[face + 1].kind, StepKind::Tap);
            game::Items* item = ItemAt(*world, row.path);
            ASSERT_NE(item, nullptr);
            const float change = row.change < 0 ? item->distanceMove : row.change;
            const float before = row.measure(*item);
            ForgetSounds();
            ASSERT_TRUE(Steps("{\"tap\": \"" + std::string(row.button) + "\"}"));
            game::SelectionManager* sel = Selection();
            ASSERT_NE(sel, nullptr);
            EXPECT_FALSE(sel->useButton->activeSelf() || sel->needles->activeSelf()) << "a button is left on screen";
            ASSERT_TRUE(Steps(R"({"waitSeconds": 0.6}, {"key": "H"}, {"waitSeconds": 0.6}, {"key": "H"},
                                {"waitSeconds": 4})"));
            EXPECT_EQ(Heard(row.sound), 1) << row.sound;
            EXPECT_NEAR(std::abs(row.measure(*item) - before), change, 1e-3f);
            next = face + 2;  // the route's own tap was the one made above
        }
        ASSERT_TRUE(PlaySteps(route, next, route.steps.size())) << "the chapter is still won";
    }
    EXPECT_TRUE(stale.empty()) << stale;
    EXPECT_EQ(HighlightedRenderers(), 0) << "nothing stays highlighted after the win";
    EXPECT_TRUE(log.errors.empty()) << Errors();
}

TEST_F(SelectionInChapters, TheUseButtonAndTheKeyActOnlyOnWhatTheViewMeetsNow) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(StartChapter(1));
    const Route route = ShippedRoute("chapter1");
    const size_t face = FaceStep(route, 0, "Chapter1/Toy0");
    ASSERT_TRUE(PlaySteps(route, 0, face + 1));
    game::SelectionManager* sel = Selection();
    ASSERT_NE(sel, nullptr);
    engine::GameObject* toy = world->Find("Chapter1/Toy0");
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(sel->_selection.get(), &toy->transform);
    EXPECT_TRUE(sel->useButton->activeSelf());
    EXPECT_TRUE(AllHighlighted(*toy));

    // Turned away (to the point behind the player), nothing is selected or marked, and the key
    // picks nothing up.
    const glm::vec3 eye = engine::Camera::main()->transform()->position();
    const glm::vec3 behind = eye + (eye - toy->transform.position());
    char turn[160];
    std::snprintf(turn, sizeof turn, R"({"face": [%.3f, %.3f, %.3f]}, {"waitSeconds": 0.2})", behind.x, eye.y, behind.z);
    ASSERT_TRUE(Steps(turn));
    EXPECT_EQ(sel->_selection.get(), nullptr);
    EXPECT_FALSE(sel->useButton->activeSelf());
    EXPECT_EQ(HighlightedRenderers(), 0);
    const int toys = game::Prefs::SAVE_TOYS;
    ASSERT_TRUE(Steps(R"({"key": "H"}, {"waitSeconds": 0.6})"));
    EXPECT_EQ(game::Prefs::SAVE_TOYS.get(), toys);
    EXPECT_TRUE(Active("Chapter1/Toy0"));

    // Facing it again, the key takes it.
    ASSERT_TRUE(Steps(R"({"face": "Chapter1/Toy0"}, {"key": "H"}, {"waitSeconds": 0.6})"));
    EXPECT_EQ(game::Prefs::SAVE_TOYS.get(), toys + 1);
    EXPECT_FALSE(Active("Chapter1/Toy0"));
    EXPECT_EQ(HighlightedRenderers(), 0);
}

TEST_F(SelectionInChapters, TheToyDoorVideoOpensItsDoorOnceWhenOneToyIsShort) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(StartChapter(1));
    // The winning route without its fifth toy; at the toy door the offer is watched instead.
    Route route = ShippedRoute("chapter1");
    const size_t toy = FaceStep(route, 0, "Chapter1/Toy4");
    ASSERT_EQ(route.steps[toy + 1].kind, StepKind::Tap);
    route.steps.erase(route.steps.begin() + static_cast<long>(toy), route.steps.begin() + static_cast<long>(toy) + 2);
    const size_t face = FaceStep(route, 0, "Chapter1/ToyDoor/Button");
    ASSERT_TRUE(PlaySteps(route, 0, face + 1));
    ASSERT_EQ(game::Prefs::SAVE_TOYS.get(), 4);
    game::Items* door = ItemAt(*world, "Chapter1/ToyDoor/Button");
    ASSERT_NE(door, nullptr);
    engine::Transform* leaf = door->animMove[0].get();
    const glm::vec3 shut = leaf->localPosition();
    const int videos = analytics->Count("VIDEO_REWARD_AD_SHOW");

    ASSERT_TRUE(Steps(R"({"tap": "use"}, {"waitActive": "Chapter1/ToyDoorOffer"}, {"waitSeconds": 0.6},
                        {"face": "Chapter1/ToyDoorOffer"}, {"tap": "use"}, {"watchAd": true}, {"waitSeconds": 4})"));
    EXPECT_EQ(analytics->Count("VIDEO_REWARD_AD_SHOW"), videos + 1);
    EXPECT_EQ(game::Prefs::SAVE_TOYS.get(), 0) << "the video takes the toys";
    EXPECT_NEAR(glm::distance(leaf->localPosition(), shut - glm::vec3(door->distanceMove, 0, 0)), 0, 1e-3f)
        << "the door stands open";
    EXPECT_FALSE(Active("Chapter1/ToyDoorOffer"));
    EXPECT_FALSE(door->CanBeTapped()) << "an open door offers nothing more";

    ASSERT_TRUE(PlaySteps(route, face + 3, route.steps.size())) << "the chapter is still won";
    EXPECT_EQ(game::Prefs::LEVEL.get(), 1);
    EXPECT_EQ(analytics->Count("VIDEO_REWARD_AD_SHOW"), videos + 1) << "one video, one door";
    EXPECT_TRUE(log.errors.empty()) << Errors();
}

// Where a revive keeps the map (chapter 1 past the large monster, chapters 2 and 3), a loss in
// the waits of a door opening or a gate swing hides the map and stops the routine: the revive
// must find the door or gate open, not used but shut, and the chapter still winnable.
TEST_F(SelectionInChapters, ALossInTheWaitsOfADoorOrGateSwingLeavesItOpenForTheRevive) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    struct Cut {
        int chapter;
        const char* path;   // tapped
        int occurrence;     // which of the route's taps on it (from 1)
        const char* moved;  // the part that must reach its pose
        std::function<bool(engine::Transform&)> open;
    };
    auto slid = [](engine::Transform& leaf) { return std::abs(leaf.localPosition().x - -3.6f) < 1e-3f; };
    auto swung = [](engine::Transform& hinge) { return std::abs(std::abs(hinge.localEulerAngles().y) - 90) < 1; };
    const std::vector<Cut> cuts = {
        {1, "Chapter1/YellowDoor/Button", 1, "Chapter1/YellowDoor/Leaf", slid},
        {1, "Chapter1/ToyDoor/Button", 1, "Chapter1/ToyDoor/Leaf", slid},
        {3, "Chapter3/Birds/Nest/Basket", 3, "Chapter3/Birds/Gate/HingeL", swung},
    };
    game::Prefs::LEVEL = 2;  // every chapter open
    for (int chapter : {3, 1}) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        ASSERT_TRUE(StartChapter(chapter));
        const Route route = ShippedRoute("chapter" + std::to_string(chapter));
        size_t next = 0;
        for (const Cut& cut : cuts) {
            if (cut.chapter != chapter) continue;
            SCOPED_TRACE(cut.path);
            size_t face = FaceStep(route, next, cut.path);
            for (int n = 1; n < cut.occurrence; ++n) face = FaceStep(route, face + 1, cut.path);
            ASSERT_TRUE(PlaySteps(route, next, face + 1));
            engine::GameObject* moved = world->Find(cut.moved);
            ASSERT_NE(moved, nullptr);
            ASSERT_TRUE(Steps(R"({"tap": "use"}, {"waitSeconds": 0.3})"));
            ASSERT_FALSE(cut.open(moved->transform)) << "still in its waits";
            game::LoseChapter(game::MapController::ins.get());
            ASSERT_TRUE(Steps(R"({"waitScreen": "LoseUI"}, {"tap": "Lose/Revive"}, {"watchAd": true},
                                {"waitControls": true}, {"waitSeconds": 2})"));
            EXPECT_TRUE(cut.open(moved->transform));
            next = face + 2;
        }
        ASSERT_TRUE(PlaySteps(route, next, route.steps.size())) << "the chapter is still won";
    }
    EXPECT_TRUE(log.errors.empty()) << Errors();
}

TEST_F(SelectionInChapters, NoHighlightOutlivesGoingHomeALossOrARevive) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    WatchHighlights();
    ASSERT_TRUE(StartChapter(1));
    const Route route = ShippedRoute("chapter1");
    ASSERT_TRUE(PlaySteps(route, 0, FaceStep(route, 0, "Chapter1/RemoteHolder/RemoteControl") + 1));
    EXPECT_GT(HighlightedRenderers(), 0);
    ASSERT_TRUE(Steps(R"({"tap": "pause"}, {"waitScreen": "Pause"}, {"tap": "Pause/Home"}, {"waitScreen": "HomeUI"})"));
    EXPECT_EQ(HighlightedRenderers(), 0) << "going home";

    // The whole chapter, home, then the route that is caught, revives and wins.
    ASSERT_TRUE(StartChapter(1));
    ASSERT_TRUE(PlaySteps(route, 0, route.steps.size()));
    ASSERT_TRUE(PlaySteps(ShippedRoute("chapter1-home"), 0, 99));
    ASSERT_TRUE(StartChapter(1));
    ASSERT_TRUE(PlaySteps(ShippedRoute("chapter1-revive"), 0, 999));
    EXPECT_EQ(analytics->Count("LOSE_LEVEL_001"), 1);
    EXPECT_TRUE(stale.empty()) << stale;
    EXPECT_EQ(HighlightedRenderers(), 0);
}

}  // namespace
