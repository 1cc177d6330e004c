// The shipped game scene, loaded through the build list the way the game starts: the loading
// scene hands over to the game scene, whose managers, screens and chapters are all scene data.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/data/ContentChecker.h"
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "e2e/GameScenes.h"
#include "engine/render/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/core/Prefs.h"
#include "game/items/SelectionManager.h"
#include "game/player/PlayerMovement.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/ManagerAds.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/HomeUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Boot brings a test to the home screen; from there Press calls a button's binding directly, while
// Tap goes through touch input and so also proves that the button can be reached. Shown turns the
// active screens into a list of names that tests compare as a whole, so an extra popup fails as
// surely as a missing one. The content rules are tested further down, on small scenes and on the
// shipped files.
class GameSceneTest : public testsupport::GameTest {
protected:
    // The size is fixed before any scene loads, so layouts and tap points are worked out for 1280
    // x 720.
    GameSceneTest() { ScreenSize::Of(*world).Set(1280, 720); }

    /// Loads the build list and steps past the loading bar into the game scene.
    void Boot() {
        std::string error;
        // Two scenes are expected, the loading scene at index 0 and the game scene at index 1. The
        // helpers return void because gtest's ASSERT macros return from the function they stand
        // in.
        ASSERT_EQ(e2e::LoadGameScenes(*world, error), 2u) << error;
        StepSeconds(3.5);
        ASSERT_EQ(world->activeSceneIndex(), 1);
    }

    /// Names of the root objects that hold a shown screen or popup, in scene order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        // Only root objects are looked at, so a panel inside a screen is not listed. The object
        // that holds the UIManager is left out even if it carries a UIControl as well.
        for (GameObject* r : world->roots())
            if (r->activeSelf() && r->GetComponent<UIControl>() && !r->GetComponent<UIManager>()) out.push_back(r->name);
        return out;
    }

    /// Calls what the button at this path is bound to, as a tap on it would.
    void Press(const std::string& path) {
        GameObject* go = world->Find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* button = go->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        // Press skips the input path, so this check keeps a test from using a button that a player
        // could not.
        ASSERT_TRUE(button->isActiveAndEnabled()) << path << " is not pressable";
        button->Press();
    }

    /// Taps the middle of the button at this path through the real input path (two frames).
    void Tap(const std::string& path) {
        GameObject* go = world->Find(path);
        ASSERT_NE(go, nullptr) << path;
        // The point comes from the current layout, so the tap follows the button if the scene data
        // moves it.
        glm::vec2 centre = go->GetComponent<RectTransform>()->screenRect().centre();
        // Start and end of the touch each get a frame of their own, so the button sees a press and
        // then a release.
        world->input.PushTouch(0, centre, TouchPhase::Began);
        StepFrames(1);
        world->input.PushTouch(0, centre, TouchPhase::Ended);
        StepFrames(1);
    }
};

TEST_F(GameSceneTest, LoadsIntoTheHomeScreenWithEveryManagerInItsSlot) {
    Boot();
    EXPECT_TRUE(GameController::ins && GameManager::ins && UIManager::ins && PopupManager::ins && AudioManager::ins &&
                ManagerAds::ins && AppOpenAdManager::ins);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Home"});
    // The later tests index the map list by chapter, and this pins its length at three.
    ASSERT_EQ(GameManager::ins->map.size(), 3u);
    for (const Map& m : GameManager::ins->map) EXPECT_TRUE(m.mapTemplate) << m.name;
    EXPECT_EQ(GameController::ins->theNumberOfItems.size(), 10u) << "one counter per item kind";
    EXPECT_EQ(UIManager::ins->homeUI->chooseChapter.size(), 3u);
    EXPECT_FLOAT_EQ(GameController::ins->speedPlayer, 10.0f) << "the first-run settings ran";
    EXPECT_FALSE(MapController::ins) << "no chapter before a press";
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(GameSceneTest, TheFirstChapterButtonShowsTheHudAndStartsChapterOne) {
    Boot();
    Press("Home/Chapters/Chapter1");
    // The press only starts the chapter; two frames let its map and player come up before they are
    // read.
    StepFrames(2);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Gameplay"});
    GameController* gc = GameController::ins.get();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->inGame);
    // Levels count from 0 while the button and map names count from 1, so Chapter1 is level 0.
    EXPECT_EQ(gc->numLevel, 0);
    ASSERT_TRUE(MapController::ins);
    EXPECT_EQ(MapController::ins->gameObject()->name, "Chapter1");
    ASSERT_TRUE(gc->playerMovement);
    glm::vec3 at = gc->playerMovement->transform()->position();
    // Only x is compared, with a small tolerance, since the player has already lived through two
    // frames.
    EXPECT_NEAR(at.x, MapController::ins->spawnPlayer->position().x, 0.01f);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The HUD only restarts the speech panel for each line; the panel's own clip hides it 8 s after
// the line it shows last.
TEST_F(GameSceneTest, TheSpeechPanelHidesItselfAfterEachLine) {
    Boot();
    Press("Home/Chapters/Chapter1");
    StepFrames(2);
    GamePlayUI* hud = UIManager::ins->gamePlay.get();
    GameObject* panel = hud->panelTextConditions.get();
    ASSERT_NE(panel, nullptr);
    // The second line replaces the first after a few seconds, and the panel's time must start
    // again at that moment.
    hud->UpdateTextSpeech("first", "second");
    StepSeconds(5.4);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(hud->textConditions->text(), "second");
    // This is 13.2 s after the call. A panel timed from the first line would have gone at 8 s, so
    // it must have restarted.
    StepSeconds(7.8);
    EXPECT_TRUE(panel->activeSelf()) << "the second line restarted the panel's time";
    // Now 13.6 s have passed. Gone between 13.2 and 13.6, less the 8 s, puts the second line at
    // more than 5.2 s, and the text check above puts it no later than 5.4 s.
    StepSeconds(0.4);
    EXPECT_FALSE(panel->activeSelf());
    // With an empty second line there is no restart, so the panel is gone 8.2 s after this call.
    // The call must also show a panel that has hidden itself.
    hud->UpdateTextSpeech("third", "");
    EXPECT_TRUE(panel->activeSelf());
    StepSeconds(8.2);
    EXPECT_FALSE(panel->activeSelf());
}

// Taps land where a finger would: nothing covers the buttons the play-through needs.
TEST_F(GameSceneTest, PauseAndSettingsOpenAndCloseFromTappedButtons) {
    Boot();
    Tap("Home/Settings");
    // The popup is listed along with the screen beneath it, in the order of the scene's root
    // objects.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Home", "Settings"}));
    Tap("Settings/Panel/Close");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Home"});
    Tap("Home/Chapters/Chapter1");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Gameplay"});
    Tap("Gameplay/Pause");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Gameplay", "Pause"}));
    // Time stands still from here, yet the next tap has to work, so button input must not depend
    // on scaled time.
    EXPECT_EQ(world->time.timeScale, 0.0f);
    Tap("Pause/Resume");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Gameplay"});
    EXPECT_EQ(world->time.timeScale, 1.0f);
    StepSeconds(8);  // the interstitial asked for on resuming
    // Pausing a second time checks that resuming left the HUD's button usable, and then takes the
    // way out through the home button.
    Tap("Gameplay/Pause");
    Tap("Pause/Home");
    StepSeconds(8);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Home"});
    // Leaving by the pause popup must end the chapter as well as change the screen.
    EXPECT_FALSE(GameController::ins->inGame);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The chapter flow around the maps: each chapter, played on a one-room map whose lift button,
// used, rides down and wins, shows its win screen and stores the level. (The real chapters are
// played through by the bot in tests/e2e.)
TEST_F(GameSceneTest, EachChapterIsWonByRidingItsLift) {
    Boot();
    // All three maps are swapped before the first chapter starts, because a chapter takes its map
    // from this table.
    for (int chapter = 0; chapter < 3; ++chapter) {
        ContentErrors errors;
        auto room = world->Service<ContentLibrary>().GetTemplate("maps/Map" + std::to_string(chapter), errors);
        ASSERT_TRUE(room) << errors.ToString();
        GameManager::ins->map[static_cast<size_t>(chapter)].mapTemplate = room;
    }
    for (int chapter = 0; chapter < 3; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        // The stored level is set first and the home screen refreshed after it, so the chapter's
        // button is ready to be pressed.
        Prefs::LEVEL = chapter;
        UIManager::ins->homeUI->SpawnChapter();
        // The loop counts from 0 and the button names from 1, so chapter 0 presses Chapter1.
        Press("Home/Chapters/Chapter" + std::to_string(chapter + 1));
        StepFrames(2);
        ASSERT_TRUE(MapController::ins);
        // The path is relative to the map that was just made, so a button of another chapter
        // cannot be picked up.
        GameObject* button = MapController::ins->gameObject()->FindChild("Lift/Button");
        ASSERT_NE(button, nullptr);
        auto* selection = UIManager::ins->gamePlay->gameObject()->GetComponent<SelectionManager>();
        ASSERT_NE(selection, nullptr);
        // Setting the selection by hand takes the place of aiming at the button; Shoot then uses
        // whatever is selected.
        selection->_selection = &button->transform;
        selection->Shoot();
        // Seven seconds have to cover both the ride down and the win that follows it.
        StepSeconds(7);
        EXPECT_EQ(Shown(), std::vector<std::string>{chapter == 2 ? "WinFullChapter" : "Win"});
        // Chapters 0, 1 and 2 leave 1, 2 and 2 in the store, as there is no fourth chapter to
        // open.
        EXPECT_EQ(Prefs::LEVEL, std::min(chapter + 1, 2)) << "the stored level stops at the last chapter";
        if (chapter < 2) Press("Win/NoThanks");
        else Press("WinFullChapter/Home");
        StepSeconds(8);  // an interstitial may play on the way home
        // front() is read next and needs a list that is not empty.
        ASSERT_FALSE(Shown().empty());
        // If the way home ended on some other screen, Home is shown by hand, because the next
        // round presses a button on it.
        if (Shown().front() != "Home") {
            UIManager::ins->ShowUI(MenuUI::HomeUI);
            StepFrames(1);
        }
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The buttons of each screen lie wholly on screen, apart from each other and clear of the ad
// banner, from 4:3 to 21:9 and on a dense screen, so a thumb (or the play bot) can reach every one.
TEST_F(GameSceneTest, ButtonsStayOnScreenApartAndClearOfTheBannerOnEveryAspect) {
    Boot();
    Press("Home/Chapters/Chapter1");
    StepSeconds(1.5);  // the banner's load takes a second
    struct Size {
        int w, h;
        float dpi;
    };
    // A short wide phone (the worst case for the banner), the reference, a tablet, two 21:9
    // phones, and the short phone again at two device pixels per point.
    for (Size size : {Size{844, 390, 160}, Size{1280, 720, 160}, Size{1024, 768, 160}, Size{2340, 1080, 160},
                      Size{2400, 1080, 160}, Size{1688, 780, 320}}) {
        ScreenSize::Of(*world).Set(size.w, size.h);
        ScreenSize::Of(*world).SetDpi(size.dpi);
        StepFrames(1);
        GameObject* strip = world->Find("AdBanner/Strip");
        ASSERT_NE(strip, nullptr) << "the banner shows";
        const UiRect banner = strip->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(banner.height(), 50 * size.dpi / 160, 0.01f) << "the banner is 50 points high";
        for (const char* root : {"Home", "Gameplay", "Pause", "Settings", "Win", "WinFullChapter", "Lose",
                                 "ItemRewards", "Tutorials"}) {
            SCOPED_TRACE(std::string(root) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) + ", " +
                         std::to_string(static_cast<int>(size.dpi)) + " dpi");
            GameObject* screen = world->Find(root);
            ASSERT_NE(screen, nullptr);
            std::vector<std::pair<std::string, UiRect>> rects;
            for (Button* b : screen->GetComponentsInChildren<Button>(true)) {
                // The map-3 mission panel covers the HUD while it shows.
                if (b->gameObject()->path().find("ConditionsMap3") != std::string::npos) continue;
                UiRect r = b->GetComponent<RectTransform>()->screenRect();
                EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= size.w && r.max.y <= size.h)
                    << b->gameObject()->path() << " leaves the screen";
                EXPECT_GE(r.width(), size.h * 0.06f) << b->gameObject()->path() << " is too small to tap";
                // Edges may touch, to rounding.
                bool clear = r.max.x <= banner.min.x + 0.01f || banner.max.x <= r.min.x + 0.01f ||
                             r.max.y <= banner.min.y + 0.01f || banner.max.y <= r.min.y + 0.01f;
                EXPECT_TRUE(clear) << b->gameObject()->path() << " lies under the banner";
                rects.emplace_back(b->gameObject()->path(), r);
            }
            for (size_t i = 0; i < rects.size(); ++i)
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    // Buttons of one role on alternative panels (the two cut-scenes' skips) never show together.
                    auto last = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };
                    if (last(rects[i].first) == last(rects[j].first)) continue;
                    const UiRect &a = rects[i].second, &c = rects[j].second;
                    bool apart = a.max.x <= c.min.x || c.max.x <= a.min.x || a.max.y <= c.min.y || c.max.y <= a.min.y;
                    EXPECT_TRUE(apart) << rects[i].first << " overlaps " << rects[j].first;
                }
        }
    }
}

}  // namespace

namespace {

// The game scene's content rules, each against a small scene that breaks it once: the checker
// names the rule's fault at the JSON path of the component that breaks it.
struct RuleCase {
    // Must equal the registered name of a check. The test's name is made from it too.
    const char* check;
    std::string scene;  // children of the one root object
    // Each text may be just a part of a message, which is why many rows leave out the file name.
    std::vector<std::string> expected;
    // gtest finds this by argument lookup and prints the check's name instead of the raw bytes of
    // the struct.
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.check; }
};

// A valid set of managers for the rows that break something else: three maps, five toys whose ids
// match their places, and ten counters. The three maps are the chapter count in the home screen's
// message, and the 7 in locationItem2 matches the number of pictures the HUD row expects. It is a
// bare object, so rows add their own after a comma.
const char* kManagers = R"({"name": "Managers", "components": [
    {"type": "GameManager", "map": [{"mapTemplate": "maps/Map0", "showInter": 60}, {"mapTemplate": "maps/Map1", "showInter": 60},
                                    {"mapTemplate": "maps/Map2", "showInter": 60, "locationItem2": 7}],
     "dataItemFutile": ["Toy0", "Toy1", "Toy2", "Toy3", "Toy4"]},
    {"type": "GameController", "playerTemplate": "Player", "numberKeys": [{}],
     "theNumberOfItems": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]})";

// The children go under one root called Case, so the first child is always /objects/0/children/0
// and references in the rows begin with @Case.
std::string Scene(const std::string& children) {
    return R"({"objects": [{"name": "Case", "children": [)" + children + "]}]}";
}

// GameTest already brings gtest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class GameSceneRulesTest : public testsupport::GameTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(GameSceneRulesTest, ReportsTheBrokenRuleAtItsPath) {
    const RuleCase& c = GetParam();
    ContentErrors errors;
    auto& content = world->Service<ContentLibrary>();
    // The last name given here is the file that the messages quote, so it must match the one in
    // the expected texts.
    auto tmpl = content.LoadTemplateFromBytes(Scene(c.scene), "CheckCase", "scenes/CheckCase.json", errors);
    // A row has to load even though it breaks a rule: the rules judge content that is already
    // readable.
    ASSERT_TRUE(tmpl) << errors.ToString();
    const ContentCheck* rule = nullptr;
    // Only the named check is run, so faults that other checks would find in the same small scene
    // do not count.
    for (const ContentCheck& check : ContentCheckRegistry::Get().checks())
        if (check.name == c.check) rule = &check;
    // A renamed or misspelt check stops here instead of passing with nothing run.
    ASSERT_NE(rule, nullptr) << c.check;
    // The context writes to the same list the loader used, so the count at the end covers messages
    // from both.
    ContentCheckContext ctx(content, "CheckCase", *tmpl, errors);
    rule->run(ctx);
    for (const std::string& line : c.expected) EXPECT_TRUE(errors.Contains(line)) << line << "\n" << errors.ToString();
    // Together with the search above, the count rejects extra messages. A new message for a rule
    // therefore needs its own line in the row.
    EXPECT_EQ(errors.lines().size(), c.expected.size()) << errors.ToString();
}

// The shipped content, scenes included, breaks none of the rules.
TEST_F(GameSceneTest, TheShippedContentBreaksNoRule) {
    ContentErrors errors;
    ContentCheckSummary summary = CheckContent(world->Service<ContentLibrary>(), errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    // An empty error list means something only if the scenes were really visited, so both must be
    // counted.
    EXPECT_GE(summary.scenes, 2);
}

// The game scene's rules reach into the chapter maps it names: a map whose key card has no
// counter, whose tapped object has no Items record, or whose toy door has no offer is named at
// the map's own file, though the map alone breaks none of its own rules.
TEST_F(GameSceneTest, ChapterMapsAreCheckedAgainstTheSceneThatNamesThem) {
    // The shipped files are copied into memory, so one map can be replaced without touching the
    // content folder.
    auto source = std::make_shared<MemorySource>();
    DirectorySource shipped(SHIVERHALL_CONTENT_DIR);
    for (const char* folder : {"scenes", "templates", "pieces", "assets"})
        for (const std::string& file : shipped.List(folder)) {
            std::string why;
            source->Put(file, *shipped.Read(file, why));
        }
    // This comes after the copying, or the shipped map would overwrite it. The children count from
    // 0: Spawn, Card, Crate, ToyDoor. With four entries in numberKeys the valid ids are 0 to 3, so
    // the card's 4 is just past the end. Crate is both the tapped object without a record and the
    // toy door's target.
    source->Put("templates/maps/Chapter2.json", R"({"objects": [{"name": "Chapter2", "components": [
        {"type": "MapController", "spawnPlayer": "@Chapter2/Spawn", "spawnAgains": [{"pointSpawn": ["@Chapter2/Spawn"]}]}],
      "children": [
        {"name": "Spawn"},
        {"name": "Card", "tag": "Items", "components": [{"type": "Items", "typeItem": "KEY", "statusItem": "PICK", "id": 4}]},
        {"name": "Crate", "tag": "Items"},
        {"name": "ToyDoor", "components": [{"type": "Items", "objToys": "@Chapter2/Crate"}]}]}]})");
    auto& content = world->Service<ContentLibrary>();
    // The library has to read from the copy before the check starts, or it would see the shipped
    // map.
    content.SetSource(source);
    ContentErrors errors;
    CheckContent(content, errors);
    // The whole list is compared, order included: the crate's message comes before the card's,
    // although the card stands first in the map. A change in the order of the checks shows up
    // here.
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
        "templates/maps/Chapter2.json: /objects/0/children/2: tagged 'Items' but has no Items component: a tap on it does nothing",
        "templates/maps/Chapter2.json: /objects/0/children/1/components/0: key card id 4 has no entry in the game controller's "
        "numberKeys (4 entries)",
        "templates/maps/Chapter2.json: /objects/0/children/3/components/0: a toy door (objToys) needs its offer in adsObjToys"}))
        << errors.ToString();
}

// Each row breaks its rule in as few places as it can and lists every message that follows. In the
// first row the toy record Toy1 stands at index 0, so its id of 1 is wrong, and item 12 lies
// outside a counter list of two. Rows that include a shipped piece change one field through
// overrides, so an edit to that piece can change their messages.
INSTANTIATE_TEST_SUITE_P(
    Rules, GameSceneRulesTest,
    ::testing::Values(
        RuleCase{"chapter table and counters",
                 R"({"name": "Managers", "components": [
                     {"type": "GameManager", "map": [{"locationItem": 12, "showInter": 0, "mapTemplate": "Player"}],
                      "dataItemFutile": ["Toy1"]},
                     {"type": "GameController", "numberKeys": [{}], "theNumberOfItems": [{}, {}]}]})",
                 {"scenes/CheckCase.json: /objects/0/children/0/components/1: playerTemplate is not set",
                  "/objects/0/children/0/components/1: theNumberOfItems needs one entry per item kind (10, in TypeItem order), has 2",
                  "/objects/0/children/0/components/0: map[0].showInter must be a positive number of seconds",
                  "/objects/0/children/0/components/0: map[0].locationItem 12 names no entry of theNumberOfItems",
                  "/objects/0/children/0/components/0: map[0].mapTemplate 'Player' has no MapController on its root object",
                  "/objects/0/children/0/components/0: dataItemFutile[0] ('Toy1') has id 1; a toy record's id is its index"}},
        RuleCase{"game scene managers",
                 R"({"name": "Late", "components": [{"type": "GameController"}]},
                    {"name": "Early", "components": [{"type": "GameManager"}, {"type": "GameManager"}]})",
                 {"/objects/0/children/1/components/1: a second GameManager",
                  "/objects/0/children/0/components/0: the GameManager must come before the GameController"}},
        RuleCase{"screen switches",
                 R"({"name": "Screens", "components": [{"type": "UIManager"}, {"type": "PopupManager"}]})",
                 {"/objects/0/children/0/components/0: gamePlay is not set",
                  "/objects/0/children/0/components/0: tutorialsUI is not set",
                  "/objects/0/children/0/components/0: homeUI is not set",
                  "/objects/0/children/0/components/0: loseUI is not set",
                  "/objects/0/children/0/components/0: winUI is not set",
                  "/objects/0/children/0/components/0: winFullChapterUI is not set",
                  "/objects/0/children/0/components/1: pausePopup is not set",
                  "/objects/0/children/0/components/1: itemRewardsPopup is not set",
                  "/objects/0/children/0/components/1: settingsPopup is not set"}},
        RuleCase{"screen lights",
                 R"({"name": "Light", "components": [{"type": "Light"}]},
                    {"name": "Lose", "components": [{"type": "Canvas"},
                      {"type": "LoseUI", "light": "@Case/Light:Light", "canvas": "@Case/Lose:Canvas",
                       "colors": ["#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"],
                       "rotationLight": [[0,0,0], [0,0,0], [0,0,0], [0,0,0], [0,0,0], [0,0,0], [0,0,0]]}]})",
                 {"/objects/0/children/1/components/1: colors needs 7 entries (one per lighting preset), has 6"}},
        RuleCase{"button bindings",
                 R"({"name": "Dead", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]})",
                 {"/objects/0/children/0/components/2: onClick is empty: the button does nothing"}},
        RuleCase{"home screen chapters",
                 (std::string(kManagers) + R"(, {"include": "pieces/HomeScreen", "name": "Home",
                    "overrides": {":HomeUI.chooseChapter": ["@Case/Home/Chapters/Chapter1:ChooseChapter", null]}})"),
                 // A fault inside an included piece is named at the piece's component.
                 {"pieces/HomeScreen.json: /objects/0/components/1: chooseChapter[1] is not set",
                  "pieces/HomeScreen.json: /objects/0/components/1: chooseChapter needs one button per chapter (3), has 2"}},
        RuleCase{"result screens",
                 R"({"include": "pieces/WinScreen", "name": "Win",
                     "overrides": {":WinUI.rewardsPre": ["@Case/Win/Bar/Seg0/Highlight"]}})",
                 {"rewardsPre needs 7 reward segments, has 1"}},
        RuleCase{"gameplay HUD",
                 (std::string(kManagers) + R"(, {"include": "pieces/GameplayScreen", "name": "Gameplay",
                    "overrides": {":GamePlayUI.imgItems": ["HudKeyCard"]}})"),
                 {"pieces/GameplayScreen.json: /objects/0/components/1: imgItems needs a picture for every item kind the "
                  "chapters count (up to 7), has 1"}},
        RuleCase{"popups",
                 R"({"include": "pieces/PausePopup", "name": "Pause", "overrides": {":PausePopup.imgButtonPause": ["BtnGhost"]}})",
                 {"imgButtonPause needs 2 pictures (while paused, while playing), has 1", "pauseButton is not set"}},
        RuleCase{"tutorial markers",
                 R"({"name": "Marker"}, {"name": "Tutorial", "components": [
                     {"type": "TutorialController", "footBloodPre": ["@Case/Marker", "@Case/Marker", null]}]})",
                 {"/objects/0/children/1/components/0: footBloodPre needs at least 4 markers, has 3",
                  "/objects/0/children/1/components/0: footBloodPre[2] is not set"}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
        // gtest accepts only letters, digits and underscores in a test name, so "home screen
        // chapters" becomes homescreenchapters. Names must stay unique after that.
        std::string n;
        // The cast in the loop is needed because isalnum is undefined for negative values, which a
        // plain char can hold.
        for (char ch : std::string(info.param.check))
            if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
        return n;
    });

}  // namespace
