// The tutorial cut-scenes (timings, both skips, the lamp flicker), the typewriter and the
// footprint markers.
#include "engine/data/ContentLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Prefs.h"
#include "game/ui/GamePlayUIFixture.h"
#include "game/ui/TutorialController.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/TypewritterEffectNew.h"

using namespace engine;
using namespace game;

namespace {

// Drives the tutorial screen in a world stepped by hand, so that the cut-scene can be checked
// against world time. A test calls ShowScreen first, which sets the zero point that Now and Run
// measure from, then Run steps frames and notes when each milestone first held. The helpers read
// the screen through tut, so a test that swaps in another screen must reassign tut as well as
// ui->tutorialsUI.
class TutorialScreenTest : public testsupport::HudSceneTest {
protected:
    TutorialScreenTest() {
        // The root, both scenes and the caption start inactive, so a test that finds one active
        // knows that the screen switched it on. The lamp is left active because the flicker is
        // recognised by its going dark.
        GameObject* root = Make("Tutorials", nullptr, false);
        tut = root->AddComponent<TutorialsUI>();
        tut->canvas = root->AddComponent<Canvas>();
        tut->tuto1 = Make("Tuto1", root, false);
        tut->tuto1->AddComponent<Image>()->color = Color::white();
        tut->tuto2 = Make("Tuto2", root, false);
        tut->tuto2->AddComponent<Image>()->color = Color::white();
        tut->txtTuto = Make("Caption", root, false);
        tut->lampScene1 = Make("Lamp", root);
        tut->lightTuto = Make("TutoLight")->AddComponent<Light>();
        ui->tutorialsUI = tut;
        audio = AudioManager::ins.get();
        // Played searches the whole list, so sounds from building the scene must not be left in
        // it.
        audio->played.clear();
    }

    /// The shipped tutorial screen piece, built into the world (nullptr, with a failure, when it
    /// does not load).
    TutorialsUI* BuildShippedScreen() {
        ContentErrors errors;
        // The template holds nothing but an include, so the piece is resolved by the content
        // library rather than copied into the test.
        auto tmpl = world->Service<ContentLibrary>().LoadTemplateFromBytes(
            R"({"objects": [{"include": "pieces/TutorialScreen", "name": "TutorialScreen"}]})", "TutorialScreen",
            "tests/TutorialScreen.json", errors);
        EXPECT_TRUE(tmpl) << errors.ToString();
        if (!tmpl) return nullptr;
        GameObject* root = world->Instantiate(*tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
        EXPECT_NE(root, nullptr);
        return root ? root->GetComponentInChildren<TutorialsUI>(true) : nullptr;
    }

    /// Seconds since the screen was shown.
    double Now() const { return world->time.time - shownAt; }
    // No frame is stepped between showing the screen and reading the clock, so zero is the very
    // moment of showing.
    void ShowScreen() {
        ui->ShowUI(MenuUI::TutorialsUI);
        shownAt = world->time.time;
    }
    bool Played(const std::string& name) const {
        return std::find(audio->played.begin(), audio->played.end(), name) != audio->played.end();
    }
    bool PlayStarted() const { return hud->gameObject()->activeSelf() && gc->inGame; }

    /// First moments (seconds since shown) at which each milestone held, stepping until `until`.
    struct Moments {
        // -1 means that the milestone was not reached during the run; tests check for that with
        // EXPECT_LT(x, 0).
        double child3 = -1, nextSound = -1, lampOff = -1, lampBack = -1, scene2 = -1, caption = -1, play = -1;
    };
    // Calls `at` once, before the first frame that begins at or after atTime, so its effect is
    // seen one frame later at the earliest. The time is tested before each step, so the run ends
    // at or just past `until`.
    Moments Run(double until, const std::function<void()>& at = {}, double atTime = -1) {
        Moments m;
        bool lampWasOff = false;
        // Keeps only the first moment: once a slot is no longer negative, later frames leave it
        // alone.
        auto mark = [&](double& slot, bool cond) {
            if (slot < 0 && cond) slot = Now();
        };
        while (Now() < until) {
            if (at && atTime >= 0 && Now() >= atTime) {
                at();
                atTime = -1;
            }
            StepFrames(1);
            mark(m.child3, Played("TutorialsChild3"));
            mark(m.nextSound, Played("TutorialsNextScene"));
            mark(m.lampOff, !tut->lampScene1->activeSelf());
            // The lamp is lit from the start, so being lit counts as "back" only after it has been
            // seen dark; otherwise lampBack would be set on the first frame.
            if (!tut->lampScene1->activeSelf()) lampWasOff = true;
            mark(m.lampBack, lampWasOff && tut->lampScene1->activeSelf());
            mark(m.scene2, tut->tuto2->activeSelf());
            mark(m.caption, tut->txtTuto->activeSelf());
            mark(m.play, PlayStarted());
        }
        return m;
    }

    TutorialsUI* tut = nullptr;
    AudioManager* audio = nullptr;
    double shownAt = 0;
};

// Tolerance of one and a half frames at 60 per second (25 ms): a milestone is seen only after a
// whole step, so it can be noted up to a frame late.
constexpr double kFrame = 1.5 / 60;

TEST_F(TutorialScreenTest, WithoutSkippingTheScenesRunOnTheirClock) {
    ShowScreen();
    EXPECT_TRUE(tut->tuto1->activeSelf());
    EXPECT_FLOAT_EQ(tut->lightTuto->intensity, 1);
    // Runs past 11.5 s, when play begins, so the checks below see the state after the hand-over.
    Moments m = Run(12);
    EXPECT_NEAR(m.child3, 0.6, kFrame);
    EXPECT_NEAR(m.nextSound, 3.1, kFrame);
    EXPECT_NEAR(m.lampOff, 3.1, kFrame);
    EXPECT_NEAR(m.lampBack, 3.3, kFrame);
    EXPECT_NEAR(m.scene2, 5.0, kFrame);
    EXPECT_NEAR(m.caption, 7.2, kFrame);
    EXPECT_NEAR(m.play, 11.5, kFrame);
    EXPECT_FALSE(tut->txtTuto->activeSelf());
    EXPECT_FALSE(tut->tuto1->activeSelf());
    EXPECT_FALSE(tut->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(tut->lightTuto->intensity, 0.1f);
    EXPECT_EQ(tut->canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(static_cast<int>(Prefs::FIRSTGAME), 1);  // the first-run settings ran
    EXPECT_FALSE(TutorialController::ShouldShowTutorials());
}

TEST_F(TutorialScreenTest, SkippingTheFirstSceneEarlyShowsTheSecondAtOnce) {
    ShowScreen();
    // The delays after scene 2 are the same as without a skip: the caption 2.2 s later (7.2 - 5.0)
    // and play 6.5 s later (11.5 - 5.0), here at 2.5 s and 6.8 s.
    Moments m = Run(8, [&] { tut->NextScene1(); }, 0.3);
    EXPECT_NEAR(m.scene2, 0.3, kFrame);
    EXPECT_NEAR(m.child3, 0.6, kFrame);  // the running fade still completes
    EXPECT_LT(m.nextSound, 0);           // but the first scene is gone: no second sound, no flicker
    EXPECT_LT(m.lampOff, 0);
    EXPECT_NEAR(m.caption, 0.3 + 2.2, kFrame);
    EXPECT_NEAR(m.play, 0.3 + 6.5, kFrame);
}

TEST_F(TutorialScreenTest, SkippingTheSecondSceneStartsPlayAtOnce) {
    ShowScreen();
    // 8.0 s lies inside scene 2, after the caption appears at 7.2 s and before play would begin by
    // itself at 11.5 s.
    Moments m = Run(9, [&] { tut->NextScene2(); }, 8.0);
    EXPECT_NEAR(m.play, 8.0, kFrame);
    EXPECT_FALSE(tut->txtTuto->activeSelf());
    const int level = gc->numLevel;
    // The run ended at about 9 s, so four more seconds pass the 11.5 s mark at which the unskipped
    // routine would start play.
    StepSeconds(4);  // the stopped main routine never starts a second chapter
    EXPECT_EQ(gc->numLevel, level);
}

TEST_F(TutorialScreenTest, SkipDuringAFlickerStepCanLeaveTheLampHidden) {
    ShowScreen();
    // The first flicker step hides the lamp from 3.1 s to 3.3 s, so 3.15 s falls inside it. The
    // second waited below goes well past the moment when the lamp would have been lit again.
    Run(3.15);
    ASSERT_FALSE(tut->lampScene1->activeSelf());
    tut->NextScene1();
    StepSeconds(1);
    EXPECT_FALSE(tut->lampScene1->activeSelf());
}

TEST_F(TutorialScreenTest, TutorialsOpenOnlyUntilTheyOnceLedIntoPlay) {
    EXPECT_TRUE(TutorialController::ShouldShowTutorials());
    Prefs::LEVEL = 1;
    EXPECT_FALSE(TutorialController::ShouldShowTutorials());
    // Level 0 is restored so that the last check depends on the stored mark alone; level 1 by
    // itself would already give false.
    Prefs::LEVEL = 0;
    TutorialController::MarkTutorialsShown();
    // Reopening the store shows that the mark was saved and not just held in memory.
    ReopenStore();
    EXPECT_FALSE(TutorialController::ShouldShowTutorials());
}

TEST_F(TutorialScreenTest, ScreenPieceWiresTheScenesAndTheSkipButtons) {
    auto* screen = BuildShippedScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->tuto1 && screen->tuto2 && screen->txtTuto && screen->lampScene1 && screen->lightTuto);
    ui->tutorialsUI = screen;
    ui->ShowUI(MenuUI::TutorialsUI);
    StepSeconds(1);
    auto* skip1 = screen->tuto1->FindChild("Skip")->GetComponent<Button>();
    // Pressing the real button, instead of calling NextScene1, is what proves the wiring in the
    // content piece.
    skip1->Press();
    StepFrames(1);
    EXPECT_TRUE(screen->tuto2->activeSelf());
    // Three seconds is past the caption's 2.2 s but short of the 6.5 s at which play starts
    // unaided, so the second button is what starts it.
    StepSeconds(3);
    EXPECT_TRUE(screen->txtTuto->activeSelf());
    screen->tuto2->FindChild("Skip")->GetComponent<Button>()->Press();
    StepFrames(1);
    EXPECT_TRUE(PlayStarted());
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(TutorialScreenTest, TheSecondSceneLetsAFlickerStepFinishThenTheShippedLampStaysLit) {
    // Replaces the hand-built screen in tut too, because Run and the checks below look at the lamp
    // through it.
    tut = BuildShippedScreen();
    ASSERT_TRUE(tut && tut->lampScene1);
    ui->tutorialsUI = tut;
    ShowScreen();
    // The flicker starts at 3.1 s and repeats every 0.6 s, so scene 2 (at 5 s) comes in the
    // middle of the step that hides the lamp from 4.9 s to 5.1 s.
    Run(5.0);
    ASSERT_TRUE(tut->tuto2->activeSelf());
    ASSERT_FALSE(tut->lampScene1->activeSelf()) << "scene 2 should begin inside a flicker step";
    double hiddenAfter = -1;
    // Stops just before play begins at 11.5 s, while the screen is still up. Looking only after
    // 5.15 s leaves out the step that ends at 5.1 s; a flicker still repeating would hide the lamp
    // again at 5.5 s.
    while (Now() < 11.3) {
        StepFrames(1);
        if (Now() > 5.15 && hiddenAfter < 0 && !tut->lampScene1->activeSelf()) hiddenAfter = Now();
    }
    EXPECT_LT(hiddenAfter, 0) << "the lamp was hidden again at " << hiddenAfter << " s";
    EXPECT_TRUE(tut->lampScene1->activeSelf());
}

class TypewriterTest : public testsupport::GameTest {};

TEST_F(TypewriterTest, TypesWholeIntervalsPerFrameAndStopsAtTheEnd) {
    GameObject* go = Make("Label");
    auto* label = go->AddComponent<Text>();
    auto* tw = go->AddComponent<TypewritterEffectNew>();
    tw->m_label = label;
    tw->m_text = "Run, h\xC3\xA9ro!";  // the accented letter is one character of two bytes
    tw->m_characterInterval = 0.05f;
    // At 0.05 s a character, a 0.2 s frame types four: "Run," after one frame and eight characters
    // after two, with the two-byte letter counted once. The third frame has time for twelve, but
    // the text ends at ten.
    frameTime = 0.2;
    StepFrames(1);
    EXPECT_EQ(label->text(), "Run,");
    StepFrames(1);
    EXPECT_EQ(label->text(), "Run, h\xC3\xA9r");
    StepFrames(3);
    EXPECT_EQ(label->text(), tw->m_text);
    EXPECT_GT(tw->m_cumulativeDeltaTime, 0.3f);  // spare time keeps accumulating
}

TEST_F(TypewriterTest, FootprintMarkersShowOneAtATime) {
    auto* tc = Make("Tutorial")->AddComponent<TutorialController>();
    std::vector<GameObject*> marks;
    for (int i = 0; i < 5; ++i) marks.push_back(Make("Foot" + std::to_string(i), nullptr, i == 0));
    for (GameObject* m : marks) tc->footBloodPre.push_back(m);
    EXPECT_EQ(TutorialController::ins.get(), tc);
    // One digit per marker in index order, so "01000" means that only marker 1 is showing.
    auto shown = [&] {
        std::string s;
        for (GameObject* m : marks) s += m->activeSelf() ? '1' : '0';
        return s;
    };
    tc->SetTutorials();
    EXPECT_EQ(shown(), "01000");
    EXPECT_EQ(tc->vtTutorial, 1);
    tc->HideTutorials();
    EXPECT_EQ(shown(), "00000");
    // Lights a stale marker by hand, so the next check also shows that SetTutorialsAds clears it
    // while marker 3 comes on.
    marks[0]->SetActive(true);
    tc->vtTutorial = 4;
    tc->SetTutorialsAds();
    EXPECT_EQ(shown(), "00010");
    tc->SetTutorialsEgg();  // marker 4 is hidden already
    EXPECT_EQ(shown(), "00010");
    tc->SetTutorials();  // past the last marker: nothing to show
    EXPECT_EQ(tc->vtTutorial, 5);
    EXPECT_EQ(shown(), "00010");
}

}  // namespace
