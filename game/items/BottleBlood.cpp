/*
 * Moves the syringe's blood, held as mlBottleBlood on the map controller, into a bottle over a
 * timed routine, and rewards a full bottle with an armed companion object and a camera sequence.
 * RefillBlood guards the entry and IeRefill does the work, while a separate endless routine
 * alternates the glow. The flags filling_ and showing_ mark the stretches that OnDisable has to
 * undo if the object goes inactive midway, so each is set and cleared together with the state it
 * stands for.
 */
#include "game/items/BottleBlood.h"

#include <algorithm>

#include "engine/base/EngineError.h"
#include "engine/data/ContentCheckRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/Caption.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"

namespace game {

void BottleBlood::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("bottleBlood", bottleBlood)("cam", cam)("cam1", cam1)("cam2", cam2)("mlCurrent", mlCurrent)("mlMax", mlMax)(
        "materBottleBlood", materBottleBlood)("colorBottleBlood", colorBottleBlood);
}

// With a capacity of 1, a level of 0.99 counts as full and 0.97 does not, since 0.97 + 0.02 is
// still below 1. The margin keeps rounding in the summed amounts from leaving a bottle just short
// of full.
bool BottleBlood::IsFull(float current, float max) { return !(current + kFullTolerance < max); }

void BottleBlood::OnEnable() {
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (renderer && renderer->materialCount() >= 2) materBottleBlood = renderer->GetMaterial(1);
    // IeGlow reads entries 0 and 1, so it starts only when both exist.
    if (materBottleBlood && colorBottleBlood.size() >= 2) StartRoutine(IeGlow(), "GlowBottle");
}

void BottleBlood::OnDisable() {
    Items::OnDisable();
    // Routines end with the object; what an interrupted pump or view sequence left half done
    // is settled here so the bottle and the player's look work again after a revive.
    if (filling_) {
        // IeRefill charges the syringe only after its last step, so an interrupted pump is charged
        // here. Stopped after step 20 of an amount of 0.5, pumped_ is 0.2: the bottle keeps that
        // 0.2 and the syringe drops to 0.3.
        filling_ = false;
        if (MapController* map = MapController::ins.get())
            map->mlBottleBlood = std::max(0.0f, map->mlBottleBlood - pumped_);
        StopNamedSound(PreConsts::AUDIO_FILLBLOOD);
        if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(true);
    }
    if (showing_) {
        showing_ = false;
        SetActive(cam, false);
        SetActive(cam1, false);
        SetActive(cam2, false);
        SetCameraBlendTime(0.5f);
        ReleasePlayerLook();
    }
}

engine::Routine BottleBlood::IeGlow() {
    for (;;) {
        co_await engine::WaitForSeconds(kGlowPeriod);
        if (materBottleBlood) materBottleBlood->SetColor(engine::Material::kEmissionColor, engine::At(colorBottleBlood, 0, "colorBottleBlood"));
        co_await engine::WaitForSeconds(kGlowPeriod);
        if (materBottleBlood) materBottleBlood->SetColor(engine::Material::kEmissionColor, engine::At(colorBottleBlood, 1, "colorBottleBlood"));
    }
}

void BottleBlood::RefillBlood() {
    Items::RefillBlood();
    // Switched off while it fills and for good once full; a kept selection must not pump twice.
    if (filling_ || full_) return;
    StartRoutine(IeRefill(), "RefillBlood");
}

// Runs in three stages: refuse or start, fill in steps, then the full-bottle reward. A pump that
// leaves the bottle short of full ends after the second stage with the collider on again, ready
// for more blood.
engine::Routine BottleBlood::IeRefill() {
    MapController* map = MapController::ins.get();
    if (!map || map->needlesCurrent < 1 || map->mlBottleBlood <= 0) {
        PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::NoBloodToPump);
        co_return;
    }
    PlayNamedSound(PreConsts::AUDIO_FILLBLOOD);
    LogOnceEvent(Prefs::FB_PUMP_BLOOD_BOTTLES_MAP3);
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
    filling_ = true;
    pumped_ = 0;

    const float amount = map->mlBottleBlood;
    // The amount also sets the pace: each wait is amount / 50 seconds, so 0.5 of blood waits 0.01
    // s per step and about half a second in all.
    const float step = amount / kFillSteps;
    const float startMl = mlCurrent;
    // The level may already be raised by an earlier pump, so its height is the base and the pumped
    // amount is added to it one to one.
    const float startLevel = bottleBlood ? bottleBlood->localScale().y : 0.0f;
    // Each step sets start + amount * i / steps instead of adding, so 50 steps land on the
    // full amount without float drift.
    for (int i = 1; i <= kFillSteps; ++i) {
        co_await engine::WaitForSeconds(step);
        pumped_ = i == kFillSteps ? amount : amount * static_cast<float>(i) / kFillSteps;
        mlCurrent = startMl + pumped_;
        if (engine::Transform* level = bottleBlood.get()) {
            glm::vec3 s = level->localScale();
            s.y = startLevel + pumped_;
            level->SetLocalScale(s);
        }
    }

    StopNamedSound(PreConsts::AUDIO_FILLBLOOD);
    filling_ = false;
    // Only what was pumped leaves the syringe: a sample taken during the pump stays in it.
    if (MapController* m = MapController::ins.get()) m->mlBottleBlood = std::max(0.0f, m->mlBottleBlood - amount);
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(true);
    if (!IsFull(mlCurrent, mlMax)) co_return;

    // Set before the waits below, so an interrupted view sequence still leaves the bottle full and
    // RefillBlood keeps refusing. The companion is likewise armed before the first wait.
    full_ = true;
    LogOnceEvent(Prefs::FB_COMPLETED_MISSIONS3_MAP3);
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
    PlayNamedSound(PreConsts::AUDIO_CHOOSECODETRUE);
    if (engine::GameObject* next = setAciveObj.get()) {
        if (auto* box = next->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
        if (Items* item = next->GetComponent<Items>()) item->IndicatorRed();
    }

    co_await engine::WaitForSeconds(0.5f);
    // Raised only after the half-second pause: until then neither the look nor the cameras have
    // been touched, and OnDisable has nothing to give back.
    showing_ = true;
    FreezePlayerLook();
    SetCameraBlendTime(0.3f);
    SetActive(cam, true);
    co_await engine::WaitForSeconds(0.3f);

    // The blend time is set before the views are swapped, and the wait after it has the same
    // length, so the second view is held until its blend has had time to finish.
    SetCameraBlendTime(1.5f);
    SetActive(cam, false);
    SetActive(cam1, true);
    co_await engine::WaitForSeconds(1.5f);

    SetActive(cam1, false);
    SetActive(cam2, true);
    SetCameraBlendTime(1.0f);
    co_await engine::WaitForSeconds(2.5f);

    SetCameraBlendTime(0.5f);
    SetActive(cam2, false);
    showing_ = false;
    ReleasePlayerLook();
}

// Stricter than OnEnable, which accepts two or more colours: entries past the second would never
// be shown, and with fewer than two the bottle does not glow at all.
SH_REGISTER_CONTENT_CHECK("blood bottle", [](engine::ContentCheckContext& ctx) {
    for (BottleBlood* bottle : ctx.root()->GetComponentsInChildren<BottleBlood>(true))
        if (bottle->colorBottleBlood.size() != 2)
            ctx.Report(*bottle, "colorBottleBlood needs two colours (the glow flickers between them)");
});

}  // namespace game

SH_REGISTER_COMPONENT(game::BottleBlood, .Method("RefillBlood", &game::BottleBlood::RefillBlood));
