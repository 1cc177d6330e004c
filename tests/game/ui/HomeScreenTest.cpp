// The home screen's chapter buttons, its play and chapter starts, and the loading scene.
#include "engine/data/ContentLibrary.h"
#include "engine/ui/Text.h"
#include "game/core/ProgressRules.h"
#include "game/ui/LoadingManager.h"
#include "game/ui/TutorialController.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/ScreensFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

using HomeScreenTest = ScreensTest;

namespace {
const Color kGrey{0.3f, 0.3f, 0.3f, 1.0f};

// A snapshot of what the player sees on one chapter button. The map and caption colours are the
// ones set on the graphics, while drawn is what drawColor() reports for the button's own Image, so
// the two kinds can differ for a locked button.
struct ButtonLook {
    bool pressable, lockShown, padlockShown;
    Color map, caption, drawn;
};

// The braces fill ButtonLook by position, so the order here must match its fields. activeSelf()
// gives the lock objects' own state, whether or not the screen around them is active.
ButtonLook LookOf(const ChooseChapter& c) {
    return {c.GetComponent<Button>()->IsInteractable(), c.lockChapter->activeSelf(), c.imgLock->activeSelf(),
            c.imgMap->color, c.txtChapter->color, c.GetComponent<Image>()->drawColor()};
}
}  // namespace

TEST_F(HomeScreenTest, ChapterButtonsOpenUpToTheLevelReached) {
    const ButtonLook open{true, false, false, Color::white(), Color::white(), Color(1, 1, 1, 1)};
    // A locked button's own picture is expected at alpha 0, while its map and caption stay visible
    // in grey.
    const ButtonLook locked{false, true, true, kGrey, kGrey, Color(1, 1, 1, 0)};
    ASSERT_EQ(home->chooseChapter.size(), 3u);
    // LEVEL is the index of the highest open chapter, counted from 0. With LEVEL 1, buttons 0 and
    // 1 are open and button 2 is locked.
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        Prefs::LEVEL = level;
        // Another screen replaces home first, so that showing home again is a fresh activation.
        ui->ShowUI(MenuUI::WinFullChapterUI);
        ui->ShowUI(MenuUI::HomeUI);  // every activation recomputes the buttons
        for (int i = 0; i < 3; ++i) {
            const ChooseChapter& c = *home->chooseChapter[static_cast<size_t>(i)];
            ButtonLook want = i <= level ? open : locked;
            ButtonLook got = LookOf(c);
            EXPECT_EQ(c.idChapter, i);
            EXPECT_EQ(got.pressable, want.pressable) << i;
            EXPECT_EQ(got.lockShown, want.lockShown) << i;
            EXPECT_EQ(got.padlockShown, want.padlockShown) << i;
            EXPECT_EQ(got.map, want.map) << i;
            EXPECT_EQ(got.caption, want.caption) << i;
            EXPECT_EQ(got.drawn, want.drawn) << i;
        }
    }
}

TEST_F(HomeScreenTest, LevelAboveTheLastChapterKeepsTheButtonsAsTheyWere) {
    // A normal activation at LEVEL 1 sets a known state first: buttons 0 and 1 open, button 2
    // locked. The checks at the end look for exactly this state.
    Prefs::LEVEL = 1;
    ui->ShowUI(MenuUI::LoseUI);
    ui->ShowUI(MenuUI::HomeUI);
    // Recomputing the buttons would set this back to 2, so a surviving 7 shows that the button was
    // skipped.
    home->chooseChapter[2]->idChapter = 7;  // not reassigned either
    Prefs::LEVEL = 3;                        // only the developer key gets here
    ui->ShowUI(MenuUI::LoseUI);
    ui->ShowUI(MenuUI::HomeUI);
    EXPECT_TRUE(LookOf(*home->chooseChapter[1]).pressable);
    // Under the usual rule (index <= LEVEL) a LEVEL of 3 would open button 2 as well. It stays
    // locked because the whole update is left out.
    EXPECT_FALSE(LookOf(*home->chooseChapter[2]).pressable);
    EXPECT_TRUE(LookOf(*home->chooseChapter[2]).padlockShown);
    EXPECT_EQ(home->chooseChapter[2]->idChapter, 7);
}

TEST_F(HomeScreenTest, ChapterButtonReplaysButPlayAlwaysContinuesWithTheLevel) {
    Prefs::LEVEL = 1;
    ui->ShowUI(MenuUI::LoseUI);
    ui->ShowUI(MenuUI::HomeUI);
    Press("Home/Chapters/Chapter3");  // locked: inert
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
    EXPECT_FALSE(gc->inGame);

    // Button names count from 1 and chapters from 0, so Chapter1 starts numLevel 0 and the map
    // Map0.
    Press("Home/Chapters/Chapter1");
    EXPECT_TRUE(Visible().empty());  // the gameplay screen (absent here) replaced home
    EXPECT_EQ(gc->numLevel, 0);
    EXPECT_EQ(gc->mapController->gameObject()->name, "Map0");

    // Winning the replayed chapter leaves LEVEL alone; play goes on with chapter LEVEL.
    ChapterEndStoreUpdate(0, gm->mapCount(), ChapterEndKind::Lift);
    ui->ShowUI(MenuUI::HomeUI);
    Press("Home/Play");
    EXPECT_EQ(gc->numLevel, 1);
    EXPECT_EQ(Prefs::LEVEL, 1);
    EXPECT_EQ(gc->mapController->gameObject()->name, "Map1");
}

TEST_F(HomeScreenTest, SettingsButtonOpensTheSettingsPopupOverHome) {
    Press("Home/Settings");
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home", "Settings"}));
}

TEST_F(HomeScreenTest, FirstRunSettingsRunBeforeTheFirstFrame) {
    EXPECT_EQ(Prefs::FIRSTGAME, 1);
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.5f);
    // This start value is not the one the settings formula gives: for a sensitivity of 0.5, as
    // PopupsTest computes it, that would be 0.5 * 0.9 + 1.5 = 1.95.
    EXPECT_FLOAT_EQ(gc->rotationCamPlayer, 2.0f);
    EXPECT_FLOAT_EQ(gc->speedPlayer, 10.0f);
}

TEST_F(HomeScreenTest, ReturningHomeHoldsTheRewardPopupAfterATenthOfASecond) {
    ui->ShowUI(MenuUI::LoseUI);
    // Cleared after home was left, so a true value at the end can only come from the return to
    // home.
    gc->showRewards = false;
    ui->ShowUI(MenuUI::HomeUI);
    // The two steps lie on either side of the delay: 0.08 s is before 0.1 s, and 0.08 + 0.05 =
    // 0.13 s is after it.
    StepSeconds(0.08);
    EXPECT_FALSE(gc->showRewards);
    StepSeconds(0.05);
    EXPECT_TRUE(gc->showRewards);
}

// --- the loading scene ---

namespace {
class LoadingTest : public WorldTest {
protected:
    /// Scene 0 is `loading`; scene 1 counts how often it is built.
    void UseScenes(World::SceneBuilder loading) {
        // The game scene is replaced by a counter, so a test sees how many times it was loaded
        // without building any of it. LoadSceneNow runs the loading builder before it returns, so
        // pointers filled in by that builder can be used straight afterwards.
        world->SetScenes({std::move(loading), [this](World&) { ++gameSceneBuilds; }});
        world->LoadSceneNow(0);
    }
    int gameSceneBuilds = 0;
};
}  // namespace

TEST_F(LoadingTest, BarIsFullAfterTimeLoadingAndTheGameSceneLoadsOnce) {
    LoadingManager* loading = nullptr;
    Image* bar = nullptr;
    UseScenes([&](World& w) {
        GameObject* go = w.CreateObject("Loading");
        bar = go->AddComponent<Image>();
        bar->imageType = Image::Type::Filled;
        bar->SetFillAmount(0);
        loading = go->AddComponent<LoadingManager>();
        loading->slider = bar;
    });
    // timeLoading keeps its default here. The expected values fit 3 seconds: 1.5 / 3 = 0.5, then
    // 2.9 / 3 is about 0.97, and at 3.1 s the scene has changed.
    StepSeconds(1.5);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
    loading->MoveImageAnim();  // already running: the bar does not speed up
    StepSeconds(1.4);
    EXPECT_NEAR(bar->fillAmount(), 0.97f, 0.02f);
    EXPECT_EQ(gameSceneBuilds, 0);
    StepSeconds(0.2);
    EXPECT_EQ(gameSceneBuilds, 1);
    EXPECT_EQ(world->activeSceneIndex(), LoadingManager::kGameScene);
    // Another second shows that the finished loader does not ask for the scene again.
    StepSeconds(1);
    EXPECT_EQ(gameSceneBuilds, 1);
}

TEST_F(LoadingTest, TheShippedLoadingSceneFillsItsBarAndLoadsTheGameScene) {
    ContentErrors errors;
    UseScenes([&](World& w) { w.Service<ContentLibrary>().BuildScene("Loading", errors); });
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    auto* loading = world->Find("Loading")->GetComponent<LoadingManager>();
    ASSERT_TRUE(loading->slider);
    // Checks that the scene data links the slider to the Fill image itself and not to some other
    // Image on the canvas.
    EXPECT_EQ(loading->slider.get(), world->Find("Canvas/LoadingBar/Fill")->GetComponent<Image>());
    EXPECT_FLOAT_EQ(loading->timeLoading, 3.0f);
    // 2.95 / 3 is about 0.98, so the bar is nearly full with the scene not yet loaded. The next
    // 0.1 s passes the 3 second mark.
    StepSeconds(2.95);
    EXPECT_GT(loading->slider->fillAmount(), 0.97f);
    EXPECT_EQ(gameSceneBuilds, 0);
    StepSeconds(0.1);
    EXPECT_EQ(gameSceneBuilds, 1);
    // The old scene's objects are gone after the load, so the pointer in loading must not be used
    // from here on.
    EXPECT_EQ(world->Find("Loading"), nullptr);
}

TEST_F(LoadingTest, ALoadingTimeThatIsNotPositiveIsRefused) {
    ContentErrors errors;
    bool built = world->Service<ContentLibrary>().BuildSceneFromBytes(
        R"({"objects": [{"name": "L", "components": [{"type": "LoadingManager", "timeLoading": 0}]}]})",
        "scenes/Bad.json", errors);
    EXPECT_FALSE(built);
    // Only a fragment of the message is compared, so the text around it may change without
    // breaking the test.
    EXPECT_NE(errors.ToString().find("timeLoading must be a positive"), std::string::npos) << errors.ToString();
}

TEST_F(HomeScreenTest, PlayShowsTheOpeningCutScenesOnceBeforeTheFirstChapter) {
    world->SuspendActivation();
    // Created inactive, so the activeSelf() check after the press can only succeed if Play
    // switched the object on.
    GameObject* tutorials = Make("Tutorials", nullptr, false);
    auto* screen = tutorials->AddComponent<TutorialsUI>();
    world->ResumeActivation();
    ui->tutorialsUI = screen;
    Press("Home/Play");
    EXPECT_TRUE(tutorials->activeSelf());
    EXPECT_FALSE(gc->inGame);  // the cut-scenes start the chapter themselves

    // With the cut-scenes marked as shown, the same button skips them and starts the chapter at
    // once.
    TutorialController::MarkTutorialsShown();
    ui->ShowUI(MenuUI::HomeUI);
    Press("Home/Play");
    EXPECT_FALSE(tutorials->activeSelf());
    EXPECT_TRUE(gc->inGame);
}
