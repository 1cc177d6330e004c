/*
 * Plays two tutorial cut-scenes and then starts the game. Enabling the screen starts a main
 * routine that moves from scene to scene on timers, while the skip methods stop the routines and
 * go on from the second scene or straight to play. Fades, sounds and the closing text hang on
 * chained tween callbacks, which run apart from the routines and so check what still exists before
 * acting. Both the timed path and the skips end in StartPlay.
 */
#include "game/ui/TutorialsUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

constexpr const char* kFlickerRoutine = "NhapNhay";

// Null when the cover is unset or has no Image; the scenes then still switch their light and
// objects but run no fades.
engine::Image* CoverImage(const engine::Ref<engine::GameObject>& cover) {
    engine::GameObject* go = cover.get();
    return go ? go->GetComponent<engine::Image>() : nullptr;
}

/// Tweens the cover's image colour; the tween belongs to the image and outlives a hidden screen.
engine::Tween FadeCover(engine::Image* image, const engine::Color& to, float seconds) {
    engine::Ref<engine::Image> ref(image);
    return engine::Tweens::To<engine::Color>(
        [ref]() { return ref ? ref->color : engine::Color::clear(); },
        [ref](const engine::Color& c) {
            if (ref) ref->color = c;
        },
        to, seconds, image);
}

}  // namespace

void TutorialsUI::Reflect(engine::Reflector& r) {
    UIControl::Reflect(r);
    r("tuto1", tuto1)("tuto2", tuto2)("txtTuto", txtTuto)("lampScene1", lampScene1)("lightTuto", lightTuto)(
        "nextScene1", nextScene1)("nextScene2", nextScene2);
}

void TutorialsUI::Start() {
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    UpdatePlayer();
}

void TutorialsUI::UpdatePlayer() { FirstRunSettings(); }

void TutorialsUI::OnEnable() { StartRoutine(IEShowTutorials(), kMainRoutine); }

engine::Routine TutorialsUI::IEShowTutorials() {
    CutScene1();
    co_await engine::WaitForSeconds(kFirstSceneSeconds);
    // nextScene1 and nextScene2 hold back the timed advance when set; the skip methods ignore
    // them.
    if (!nextScene1) CuteScene2();
    co_await engine::WaitForSeconds(kSecondSceneSeconds);
    if (!nextScene2) StartPlay();
}

engine::Routine TutorialsUI::IENextScene1() {
    CuteScene2();
    co_await engine::WaitForSeconds(kSecondSceneSeconds);
    // NextScene1 has already stopped the main routine, but enabling the screen again during the
    // wait would start another, which could call StartPlay a second time.
    StopRoutine(kMainRoutine);
    StartPlay();
}

engine::Routine TutorialsUI::IENhapNhay() {
    // Set again on each start, because the second scene clears it. One cycle lasts 0.6 seconds:
    // 0.2 dark, 0.4 lit.
    flickerRepeats_ = true;
    // The second scene only ends the repetition: a step under way still lights the lamp again.
    while (flickerRepeats_) {
        SetActive(lampScene1, false);
        co_await engine::WaitForSeconds(0.2f);
        SetActive(lampScene1, true);
        co_await engine::WaitForSeconds(0.4f);
    }
}

void TutorialsUI::CutScene1() {
    if (engine::Light* l = lightTuto.get()) l->SetIntensity(1);
    SetActive(tuto1, true);
    engine::Image* image = CoverImage(tuto1);
    if (!image) return;
    // The callbacks hold Refs and test them, since a tween can finish after this screen or its
    // image is gone.
    engine::Ref<TutorialsUI> self(this);
    engine::Ref<engine::Image> ref(image);
    FadeCover(image, engine::Color(0, 0, 0, 0), 0.6f).OnComplete([self, ref] {
        PlayNamedSound(PreConsts::AUDIO_TUTORIALSCHILD3);
        if (!ref) return;
        // The cover is already clear, so this fade changes nothing visible and serves as a 2.5
        // second wait: the next sound and the flicker come about 3.1 seconds into the scene.
        FadeCover(ref.get(), engine::Color(0, 0, 0, 0), 2.5f).OnComplete([self] {
            // A skip hides the first scene meanwhile: its sound and flicker then never start.
            if (!self || !self->tuto1 || !self->tuto1->activeSelf()) return;
            PlayNamedSound(PreConsts::AUDIO_TUTORIALSNEXTSCENE);
            if (self->gameObject()->activeInHierarchy()) self->StartRoutine(self->IENhapNhay(), kFlickerRoutine);
        });
    });
}

void TutorialsUI::CuteScene2() {
    if (engine::Light* l = lightTuto.get()) l->SetIntensity(0.1f);
    flickerRepeats_ = false;
    SetActive(tuto1, false);
    SetActive(tuto2, true);
    engine::Image* image = CoverImage(tuto2);
    if (!image) return;
    engine::Ref<TutorialsUI> self(this);
    engine::Ref<engine::Image> ref(image);
    // To black in 0.6 seconds, back to clear in 0.6, then a 1 second hold on the same colour, so
    // the text appears after about 2.2 seconds.
    FadeCover(image, engine::Color(0, 0, 0, 1), 0.6f).OnComplete([self, ref] {
        if (!ref) return;
        FadeCover(ref.get(), engine::Color(0, 0, 0, 0), 0.6f).OnComplete([self, ref] {
            if (!ref) return;
            FadeCover(ref.get(), engine::Color(0, 0, 0, 0), 1.0f).OnComplete([self] {
                if (self) SetActive(self->txtTuto, true);
            });
        });
    });
}

void TutorialsUI::NextScene1() {
    // Must come before the new routine starts, or it would stop that one too. It ends the main
    // routine, whose timer would otherwise start the second scene again.
    StopAllRoutines();
    StartRoutine(IENextScene1(), "IENextScene1");
}

void TutorialsUI::NextScene2() {
    SetActive(txtTuto, false);
    // Stops whichever routine is waiting, so its timer cannot start play a second time.
    StopAllRoutines();
    StartPlay();
}

void TutorialsUI::StartPlay() {
    SetActive(txtTuto, false);
    TutorialController::MarkTutorialsShown();
    // Screens switch first, the game controller second.
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(MenuUI::GamePlay);
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayBackGround();
    if (GameController* gc = GameController::ins.get()) gc->PlayGame();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::TutorialsUI, .Method("NextScene1", &game::TutorialsUI::NextScene1)
                                             .Method("NextScene2", &game::TutorialsUI::NextScene2)
                                             .Method("UpdatePlayer", &game::TutorialsUI::UpdatePlayer));
