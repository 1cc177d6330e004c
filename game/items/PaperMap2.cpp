/*
 * Plays the closing scene of a map once its paper is taken, then shows a win screen and destroys
 * the map. IePaper is one timed routine that hides the paper, steps through three cameras and
 * fades a HUD panel. ending_ is true while that routine is under way, which lets OnDisable tell an
 * interrupted scene from a finished one and restore the paper. Steps added before the last wait
 * may therefore need undoing in OnDisable too.
 */
#include "game/items/PaperMap2.h"

#include <utility>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

// Fades from the panel's present colour to black at the given alpha: 1 covers the view, 0 clears
// it.
void FadePanel(float alpha) {
    GamePlayUI* hud = CurrentHud();
    engine::GameObject* panel = hud ? hud->panelNotClick.get() : nullptr;
    auto* image = panel ? panel->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // The tween runs on after this call returns, so its lambdas hold a Ref and test it each time
    // instead of keeping a bare pointer.
    engine::Ref<engine::Image> img(image);
    engine::Tweens::To<engine::Color>(
        [img] { return img ? img->color : engine::Color(0, 0, 0, 0); },
        [img](const engine::Color& c) {
            if (engine::Image* i = img.get()) i->color = c;
        },
        engine::Color(0, 0, 0, alpha), 0.3f, engine::TweenTarget(image))
        .SetEase(engine::Ease::OutSine);
}

}  // namespace

void PaperMap2::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("camEnd", camEnd)("cam1", cam1)("cam2", cam2)("lullavee", lullavee);
}

void PaperMap2::SetPaperMap2() { StartRoutine(IePaper(), "SetPaperMap2"); }

void PaperMap2::OnDisable() {
    Items::OnDisable();
    // The exchange comes first, so the flag is cleared even when the object is being destroyed and
    // nothing is restored.
    if (!std::exchange(ending_, false) || gameObject()->isDestroyPending()) return;
    // A loss cut the ending short: it has not been won, so the revived player finds the paper
    // where it was and can read it again.
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(true);
    if (engine::Renderer* r = changeColorElevator.get()) r->SetEnabled(true);
    SetActive(setAciveObj, true);
    SetActive(lullavee, false);
    if (GamePlayUI* hud = CurrentHud()) SetActive(hud->condition, false);
    FadePanel(0);
}

engine::Routine PaperMap2::IePaper() {
    ending_ = true;
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
    changeColorElevator->SetEnabled(false);  // required: an absent renderer stops the scene here
    setAciveObj->SetActive(false);           // required
    if (GamePlayUI* hud = CurrentHud()) {
        SetActive(hud->condition, true);
        SetActive(hud->panelNotClick, true);
    }
    ReleaseHudStick();
    // Meant for the switch to camEnd, and as long as FadePanel's 0.3 seconds.
    SetCameraBlendTime(0.3f);
    SetActive(lullavee, true);
    co_await engine::WaitForSeconds(3);

    if (GameController* gc = GameController::ins.get()) {
        SetActive(gc->handControl, false);
        SetActive(gc->remoteControl, false);
    }
    PlayNamedSound(PreConsts::AUDIO_LULLAVEEHIT);
    ShowHudSpeech(PreConsts::SPEECH_Whatthe);
    FadePanel(1);
    if (GamePlayUI* hud = CurrentHud()) SetActive(hud->condition, false);
    SetActive(camEnd, true);
    FreezePlayerLook();
    co_await engine::WaitForSeconds(2);

    PlayNamedSound(PreConsts::AUDIO_LULLAVEEVOICE);
    FadePanel(0);
    // As long as the wait that follows, so the move to cam1 has its full time before cam2 takes
    // over.
    SetCameraBlendTime(3);
    SetActive(camEnd, false);
    SetActive(cam1, true);
    co_await engine::WaitForSeconds(3);

    SetActive(cam1, false);
    SetActive(cam2, true);
    co_await engine::WaitForSeconds(14);

    // The scene counts as won from here. Left true, the flag would make a later disable put the
    // paper back.
    ending_ = false;
    SetCameraBlendTime(0.5f);
    GameController* gc = GameController::ins.get();
    GameManager* gm = GameManager::ins.get();
    const int maps = gm ? gm->mapCount() : 0;
    const int level = gc ? gc->numLevel : 0;
    // Levels count from 0: with three maps, level 2 brings the full-chapter screen. Without a
    // GameManager maps is 0, and level 0 does not equal -1.
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(level == maps - 1 ? MenuUI::WinFullChapterUI : MenuUI::WinUI);
    // SelectionManager drops its selection while this is false.
    if (gc) gc->inGame = false;
    // This paper is part of the map: nothing of this object is touched after the destroy.
    if (MapController* map = MapController::ins.get()) map->world().Destroy(map->gameObject());
    // Works from the local copies taken before the destroy.
    ChapterEndStoreUpdate(level, maps, ChapterEndKind::VolumeOrPaper);
}

// The ending switches off the paper's renderer and companion object; both must be there.
SH_REGISTER_CONTENT_CHECK("paper ending", [](engine::ContentCheckContext& ctx) {
    for (PaperMap2* paper : ctx.root()->GetComponentsInChildren<PaperMap2>(true))
        if (!paper->changeColorElevator || !paper->setAciveObj)
            ctx.Report(*paper, "the map-2 paper needs changeColorElevator and setAciveObj");
});

}  // namespace game

SH_REGISTER_COMPONENT(game::PaperMap2, .Method("SetPaperMap2", &game::PaperMap2::SetPaperMap2));
