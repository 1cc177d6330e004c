#include "game/items/Key.h"

#include "engine/base/EngineError.h"
#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"
#include "game/monsters/GriskLook.h"
#include "game/player/SetCamControl.h"

namespace game {

void Key::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("colorKey", colorKey)("materialKey", materialKey)("checkSetActiveCam", checkSetActiveCam);
}

void Key::Start() {
    if (colorKey.empty()) return;
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer || renderer->materialCount() < 2) return;
    materialKey = renderer->GetMaterial(1);
    if (!materialKey) return;
    const engine::Color c = engine::At(colorKey, id, "colorKey");
    materialKey->SetColor(c);
    materialKey->SetColor(engine::Material::kEmissionColor, c);
}

void Key::CheckSetActive() { StartRoutine(IeScare(), "CheckSetActive"); }

engine::Routine Key::IeScare() {
    if (!checkSetActiveCam) co_return;
    if (engine::GameObject* view = setAciveObj.get()) view->SetActive(true);
    // The look lives on the player's root object: switching that object off would switch off
    // the whole player, so the look component alone is switched off. Its re-enable starts
    // looking ahead, so the angles are put back afterwards.
    glm::vec3 angles{0};
    if (SetCamControl* look = CurrentPlayerLook()) {
        angles = look->tempCamTarget;
        look->SetEnabled(false);
    }
    co_await engine::WaitForSeconds(0.3f);
    engine::Ref<engine::GameObject> grisk = setActiveCondition.empty() ? engine::Ref<engine::GameObject>()
                                                                       : setActiveCondition[0];
    if (engine::GameObject* g = grisk.get()) g->SetActive(true);
    PlayNamedSound(PreConsts::AUDIO_SCARE2GRISK);
    co_await engine::WaitForSeconds(0.5f);
    if (engine::GameObject* g = grisk.get())
        if (GriskLook* looker = g->GetComponent<GriskLook>()) looker->ChangeAnim();
    co_await engine::WaitForSeconds(1.5f);
    if (engine::GameObject* view = setAciveObj.get()) view->SetActive(false);
    // Looked up again: the player may have been replaced during the waits.
    if (SetCamControl* look = CurrentPlayerLook())
        if (!look->enabled()) {
            look->SetEnabled(true);
            look->tempCamTarget = angles;
        }
}

void Key::CheckAnalyticsPickUp() {
    if (checkAnalytics == CheckAnalytics::CLICKHANDMAP1) LogOnceEvent(Prefs::FB_CLICK_HAND_MAP1);
    else if (checkAnalytics == CheckAnalytics::CLICKREMOTECONTROLMAP1) LogOnceEvent(Prefs::FB_CLICK_REMOTE_CONTROL_MAP1);
}

// A card with a colour table is coloured from entry id.
SH_REGISTER_CONTENT_CHECK("key card colours", [](engine::ContentCheckContext& ctx) {
    for (Key* card : ctx.root()->GetComponentsInChildren<Key>(true))
        if (!card->colorKey.empty() && (card->id < 0 || card->id >= static_cast<int>(card->colorKey.size())))
            ctx.Report(*card, "colorKey has no entry " + std::to_string(card->id));
});

}  // namespace game

SH_REGISTER_COMPONENT(game::Key, .Method("CheckSetActive", &game::Key::CheckSetActive)
                                     .Method("CheckAnalyticsPickUp", &game::Key::CheckAnalyticsPickUp));
