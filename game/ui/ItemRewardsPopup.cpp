#include "game/ui/ItemRewardsPopup.h"

#include "engine/base/EngineError.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/items/Items.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/ScreenSteps.h"

namespace game {

void ItemRewardsPopup::OnEnable() {
    answered_ = false;
    GameController* gc = GameController::ins.get();
    numMissions = gc ? gc->numberMissions : 0;
    for (const auto& picture : imgMissions)
        if (engine::GameObject* go = picture.get()) go->SetActive(false);
    // Missions without a picture (the ones that grant nothing) show none.
    if (numMissions >= 0 && numMissions < static_cast<int>(imgMissions.size()))
        if (engine::GameObject* go = imgMissions[static_cast<size_t>(numMissions)].get()) go->SetActive(true);
    numConditions = gc ? gc->numberConditions : 0;
}

void ItemRewardsPopup::OnDisable() {
    // Only a popup switched off itself was put away; one being destroyed is not.
    if (answered_ || gameObject()->activeSelf()) return;
    GameController* gc = GameController::ins.get();
    if (gc && gc->isActiveAndEnabled() && (gc->inGame || gc->LossAwaitingRevive())) gc->OfferRewardsAgain();
}

void ItemRewardsPopup::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::M)) RewardsItem();
}

void ItemRewardsPopup::RewardsItem() {
    ScreenSteps::Click();
    // The click itself grants nothing; GrantReward runs only as the request's callback.
    ScreenSteps::RequestRewarded(*this, [this] { GrantReward(); });
}

void ItemRewardsPopup::GrantReward() {
    switch (numMissions) {
    case 0:
    case 2: GrantMissionItem(); break;
    case kColourCardMission: GrantColourCardHint(); break;
    default: break;  // nothing to grant: the popup stays until refused
    }
}

void ItemRewardsPopup::GrantMissionItem() {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    // The mission index comes from a trigger volume's data; one past the table is reported here.
    TheNumberOfItems& items = engine::At(gc->theNumberOfItems, numMissions, "theNumberOfItems");
    items.number += 1;
    if (items.number >= items.quantityToReach) gc->showRewards = true;
    if (GamePlayUI* hud = CurrentHud()) hud->UpdateItemRight0s(numMissions);
    MapController* mc = gc->mapController.get();
    if (!mc) return;
    for (const auto& copy : engine::At(mc->itemCondition, numConditions, "itemCondition").itemObjects) {
        engine::GameObject* go = copy.get();
        if (!go || !go->activeSelf()) continue;
        go->SetActive(false);  // the granted copy leaves the map
        answered_ = true;
        // A granted key card opens its door as a picked one does.
        if (const Items* card = go->GetComponent<Items>(); card && card->typeItem == TypeItem::KEY)
            engine::At(gc->numberKeys, card->id, "numberKeys").number += 1;
        gc->TimeShowPoupRewards(numMissions, numConditions);
        HideAndDisplay(false);
        return;
    }
    // No copy left in the map: the count is raised, but the popup stays and no timer is armed.
}

void ItemRewardsPopup::GrantColourCardHint() {
    GameController* gc = GameController::ins.get();
    MapController* mc = CurrentMapController();
    if (mc) {
        if (engine::GameObject* unsolved = engine::At(mc->imgChangeColorPre, 0, "imgChangeColorPre").get())
            unsolved->SetActive(false);
        if (engine::GameObject* solved = engine::At(mc->imgChangeColorPre, 1, "imgChangeColorPre").get())
            solved->SetActive(true);
    }
    if (gc) gc->showRewards = true;
    answered_ = true;
    HideAndDisplay(false);
}

void ItemRewardsPopup::NoThanks() {
    ScreenSteps::Click();
    answered_ = true;
    if (GameController* gc = GameController::ins.get()) gc->TimeShowPoupRewards(gc->numberMissions, gc->numberConditions);
    HideAndDisplay(false);
}

void ItemRewardsPopup::HideAndDisplay(bool stage) { gameObject()->SetActive(stage); }

}  // namespace game

SH_REGISTER_COMPONENT(game::ItemRewardsPopup, .Method("RewardsItem", &game::ItemRewardsPopup::RewardsItem)
                                                  .Method("NoThanks", &game::ItemRewardsPopup::NoThanks)
                                                  .Method("HideAndDisplay", &game::ItemRewardsPopup::HideAndDisplay));
