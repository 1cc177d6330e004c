/*
 * Takes the carried bird and shows it in the nest, one place per call. Whether a bird is carried
 * is read from the active state of the controller's birdsControl object, so hiding that object
 * uses the bird up. The last bird also activates the companion object, raises vtSpawnAgain and
 * switches the nest's collider off.
 */
#include "game/items/BirdPick.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/Caption.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"

namespace game {

void BirdPick::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("birdsInNest", birdsInNest)("countBirds", countBirds);
}

void BirdPick::ReleaseBirds() {
    GameController* gc = GameController::ins.get();
    engine::GameObject* carried = gc ? gc->birdsControl.get() : nullptr;
    if (!carried || !carried->activeSelf()) {
        PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::NoBirdCarried);
        return;
    }
    LogOnceEvent(Prefs::FB_RELEASE_BIRDS_MAP3);
    PlayNamedSound(PreConsts::AUDIO_PUTBIRDS);
    carried->SetActive(false);
    // More birds than nest places is a content fault; the extra bird is taken but not shown.
    if (countBirds >= 0 && static_cast<size_t>(countBirds) < birdsInNest.size())
        if (engine::GameObject* bird = birdsInNest[static_cast<size_t>(countBirds)].get()) bird->SetActive(true);
    // countBirds does not include this bird yet: with three places the calls see 0, 1 and 2, and 2
    // >= 3 - 1 completes. The cast makes an empty list give -1, so its first bird completes.
    if (countBirds >= static_cast<int>(birdsInNest.size()) - 1) {
        LogOnceEvent(Prefs::FB_COMPLETED_MISSIONS1_MAP3);
        if (engine::GameObject* shown = setAciveObj.get()) shown->SetActive(true);
        gc->vtSpawnAgain += 1;
        if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
        RotationObj();
    }
    ++countBirds;
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BirdPick, .Method("ReleaseBirds", &game::BirdPick::ReleaseBirds));
