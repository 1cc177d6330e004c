#include "game/items/SelectionManager.h"

#include <array>

#include "engine/base/EngineError.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/Caption.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"
#include "game/items/ToyRecords.h"
#include "game/monsters/EnemyController.h"
#include "game/player/PlayerMovement.h"
#include "game/services/ManagerAds.h"
#include "game/text/TextKeys.h"
#include "game/text/TextTable.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/TutorialController.h"

namespace game {
namespace {

// Returns a reference, so callers change the stored count in place. The index is a TypeItem value
// as a number; index 0 is read below as the total of key cards.
int& ItemCount(GameController& gc, int kind) {
    return engine::At(gc.theNumberOfItems, kind, "theNumberOfItems").number;
}

// Key cards are also counted per id, because a door accepts only cards of its own id. A pick-up or
// a door paid with a card has to change this count and the total in ItemCount together.
int& KeyCount(GameController& gc, int id) { return engine::At(gc.numberKeys, id, "numberKeys").number; }

/// One key card of colour `id` spent on a door or panel: its colour counter and the key-card
/// item counter (kind 0, whatever the door's own typeItem says) each lose one.
void SpendKeyCard(GameController& gc, int id) {
    KeyCount(gc, id) -= 1;
    int& cards = ItemCount(gc, static_cast<int>(TypeItem::KEY));
    if (cards > 0) cards -= 1;
    if (GamePlayUI* hud = CurrentHud()) hud->UpdateKeyRight();
}

const engine::Color kToyGrey(0.5f, 0.5f, 0.5f, 1);

/// Greys the HUD icon of toy record i and writes its count, when the HUD has them.
void ShowToyRecord(size_t i, int number, bool grey, bool white) {
    GamePlayUI* hud = CurrentHud();
    if (!hud) return;
    const auto index = static_cast<long long>(i);
    if (engine::Image* icon = engine::At(hud->itemFutile, index, "itemFutile").get()) {
        // With both flags false the icon keeps its colour and only the number is rewritten; with
        // both true white wins, as it is set last.
        if (grey) icon->color = kToyGrey;
        if (white) icon->color = engine::Color::white();
    }
    if (engine::Text* text = engine::At(hud->txtItemFutile, index, "txtItemFutile").get())
        text->SetText(std::to_string(number));
}

/// Every toy record emptied, its icon grey and its count "0".
void ClearToyRecords() {
    GameManager* gm = GameManager::ins.get();
    if (!gm) return;
    // The index ties a record to its HUD icon and text, so a null record is skipped without
    // shifting the ones after it. Prefs::SAVE_TOYS is not touched here; callers set it to match.
    for (size_t i = 0; i < gm->dataItemFutile.size(); ++i) {
        SaveItemFutile* record = gm->dataItemFutile[i].get();
        if (!record) continue;
        record->number = 0;
        ShowToyRecord(i, 0, true, false);
    }
}

/// The remote control, or the mechanical hand that takes its place, goes into the player's
/// hands for good.
void EquipTool(GameController& gc, TypeItem kind) {
    PlayerMovement* pm = gc.playerMovement.get();
    if (kind == TypeItem::REMOTECONTROL) {
        if (pm) SetActive(pm->remoteControl, true);
        Prefs::SAVE_REMOTECONTROL = 1;
        return;
    }
    if (pm) {
        SetActive(pm->remoteControl, false);
        SetActive(pm->handControl, true);
    }
    Prefs::SAVE_REMOTECONTROL = 2;
    Prefs::SAVE_HANDCONTROL = 1;
}

/// The desks a panel wakes take taps again, their indicators lit white.
void WakeDesks(const Items& panel) {
    if (panel.setActiveCondition.empty()) return;
    for (const auto& target : panel.setActiveCondition) {
        engine::GameObject* g = target.get();
        Items* desk = g ? g->GetComponent<Items>() : nullptr;
        if (!desk) continue;
        if (auto* box = desk->boxCollider.get()) box->SetEnabled(true);
        if (desk->changeColorElevator) desk->IndicatorEmissionWhite();
    }
    PlayNamedSound(PreConsts::AUDIO_OPENDOORKEY, Caption::DesksWake);
}

}  // namespace

void SelectionManager::Reflect(engine::Reflector& r) {
    r("itemsTag", itemsTag)("needlesTag", needlesTag)("_selection", _selection)("useButton", useButton)(
        "needles", needles)("popupUse", popupUse)("lookPad", lookPad)("distanceRaycast", distanceRaycast);
}

void SelectionManager::Update() {
    GameController* gc = GameController::ins.get();
    if (!gc || !gc->inGame) {
        // Nothing stays selected, highlighted or tappable over a lose, win or home screen.
        Select(nullptr);
        return;
    }

    // The selection is what the centre of the view meets now; it is worked out before any
    // button changes, so a button that stays shown is never switched off and on in one frame
    // (that would cancel a press in progress on it).
    engine::Transform* target = nullptr;
    engine::RaycastHit hit;
    engine::Camera* cam = engine::Camera::main();
    if (cam && engine::Physics::Raycast(cam->CenterRay(), distanceRaycast, engine::Physics::DefaultRaycastLayers, hit)) {
        engine::Transform* t = hit.transform();
        if (t && Selectable(t)) target = t;
    }
    if (target && target->gameObject()->CompareTag(itemsTag)) {
        Items* item = target->gameObject()->GetComponent<Items>();
        if (item->checkAnalytics == CheckAnalytics::KEYTUTORIALS && Prefs::TUTORIAL == 0) {
            if (GamePlayUI* hud = CurrentHud()) SetActive(hud->popupTutorialUse, true);
            ReleaseJoystick();
        }
    }
    Select(target);

    if (engine::Input::GetKeyDown(engine::KeyCode::H)) Shooting();
}

void SelectionManager::OnDisable() {
    // The HUD is going away with its buttons: the selection and its highlight are dropped.
    _selection = nullptr;
    ClearHighlight();
    // The debounce and hand routines stop here (a loss right after a tap hides the HUD): left
    // as they were, the use button would stay dead after the revive and the hand raised.
    canDrop = false;
    if (handRaised_) {
        handRaised_ = false;
        LowerHand();
    }
}

void SelectionManager::LowerHand() {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    if (engine::Animator* anim = gc->animhandControl.get()) anim->SetInteger("ChangeAnimRun", 0);
    if (PlayerMovement* pm = gc->playerMovement.get()) pm->animHand = false;
}

void SelectionManager::OnDestroy() { ClearHighlight(); }

bool SelectionManager::Selectable(const engine::Transform* target) const {
    if (!target) return false;
    engine::GameObject* go = target->gameObject();
    if (!go->CompareTag(itemsTag) && !go->CompareTag(needlesTag)) return false;
    const Items* item = go->GetComponent<Items>();
    return item && item->CanBeTapped();
}

void SelectionManager::Select(engine::Transform* target) {
    _selection = target;
    const bool tagged = target != nullptr;
    const bool use = tagged && target->gameObject()->CompareTag(itemsTag);
    SetActive(useButton, use);
    SetActive(needles, tagged && !use);

    if (target != highlightedTarget_.get()) {
        ClearHighlight();
        if (target) {
            highlightedTarget_ = target;
            // The object's own renderers and those of its parts, but not of another tappable
            // object below it, which is a selection of its own.
            std::vector<engine::GameObject*> open{target->gameObject()};
            while (!open.empty()) {
                engine::GameObject* go = open.back();
                open.pop_back();
                for (engine::Renderer* r : go->GetComponents<engine::Renderer>()) highlighted_.emplace_back(r);
                for (engine::GameObject* child : go->children())
                    if (!child->GetComponent<Items>()) open.push_back(child);
            }
        }
    }
    for (const auto& ref : highlighted_)
        if (engine::Renderer* r = ref.get()) r->highlighted = true;
}

void SelectionManager::ClearHighlight() {
    for (const auto& ref : highlighted_)
        if (engine::Renderer* r = ref.get()) r->highlighted = false;
    highlighted_.clear();
    highlightedTarget_ = nullptr;
}

void SelectionManager::ReleaseJoystick() { ReleaseHudStick(); }

void SelectionManager::Shooting() {
    // Despite its name, canDrop is true while taps are being ignored: it is set after a tap and
    // cleared by IeTapCooldown after kTapDebounce seconds. Shoot has no such guard of its own.
    if (canDrop) return;
    Shoot();
    canDrop = true;
    StartRoutine(IeTapCooldown(), "IETapCooldown");
}

engine::Routine SelectionManager::IeTapCooldown() {
    co_await engine::WaitForSeconds(kTapDebounce);
    canDrop = false;
}

engine::Routine SelectionManager::IeAnimHand() {
    GameController* gc = GameController::ins.get();
    if (!gc) co_return;
    if (PlayerMovement* pm = gc->playerMovement.get()) pm->animHand = true;
    if (engine::Animator* anim = gc->animhandControl.get()) {
        engine::GameObject* bird = gc->birdsControl.get();
        anim->SetInteger("ChangeAnimRun", bird && bird->activeSelf() ? 2 : engine::Random::Range(2, 4));
    }
    handRaised_ = true;
    co_await engine::WaitForSeconds(0.5f);
    handRaised_ = false;
    LowerHand();
}

bool DispatchKey::Matches(const Items& item) const {
    switch (field) {
        case Field::Any: return true;
        case Field::TypeItem: return static_cast<int>(item.typeItem) == value;
        case Field::TypeButton: return static_cast<int>(item.typeButton) == value;
        case Field::GameItem: return static_cast<int>(item.gameItem) == value;
    }
    return false;
}

std::span<const DispatchRow> SelectionManager::DispatchTable() {
    using S = StatusItem;
    using SM = SelectionManager;
    // A combination no row lists does nothing more than the hand's grab.
    static constexpr DispatchRow kRows[] = {
        {S::PICK, TypeItem::KEY, &SM::PickKey},
        {S::PICK, TypeItem::REMOTECONTROL, &SM::PickTool},
        {S::PICK, TypeItem::HANDCONTROL, &SM::PickTool},
        {S::PICK, TypeItem::TOYS, &SM::Nothing},
        {S::PICK, TypeItem::PAPER, &SM::PickPaper},
        {S::PICK, TypeItem::ROCKET, &SM::PickRocket},
        {S::PICK, TypeItem::NEEDLES, &SM::PickNeedles},
        {S::PICK, TypeItem::BIRDS, &SM::PickBirds},
        {S::PICK, TypeItem::MONSTERS, &SM::PickMonsters},
        {S::ANIM, TypeButton::ButtonNotKeyDoor, &SM::AnimNotKeyDoor},
        {S::ANIM, TypeButton::ButtonKeyDoor, &SM::AnimKeyDoor},
        {S::ANIM, TypeButton::ButtonMoveObj, &SM::AnimMoveObj},
        {S::ANIM, TypeButton::ButtonElevator, &SM::AnimElevator},
        {S::ANIM, TypeButton::ButtonRotation, &SM::AnimRotation},
        {S::ANIM, TypeButton::ButtonDoorAds, &SM::AnimDoorAds},
        {S::SHOWCONDITION, {}, &SM::Nothing},
        {S::RELEASE, TypeItem::BIRDS, &SM::ReleaseBirds},
        {S::RELEASE, TypeItem::NEEDLES, &SM::ReleaseNeedles},
        {S::RELEASE, TypeItem::ROCKET, &SM::ReleaseRocket},
        {S::GAMECONDITION, GameItem::MINIGAME1MAP1, &SM::GameMiniGame1Map1},
        {S::GAMECONDITION, GameItem::MINIGAME1MAP2, &SM::GameMiniGame1Map2},
        {S::GAMECONDITION, GameItem::MINIGAME1MAP3, &SM::GameMiniGame1Map3},
        {S::GAMECONDITION, GameItem::MINIGAME2MAP3, &SM::GameMiniGame2Map3},
        {S::ITEMFUTILE, {}, &SM::CollectItemFutile},
        {S::SETACTIVE, TypeButton::ButtonKeyDoor, &SM::SetActiveKeyDoor},
        {S::SETACTIVE, TypeButton::ButtonACTIVEMINIGAME1, &SM::SetActiveMiniGame1},
        {S::SETACTIVE, TypeButton::ButtonActiveButton1Map2, &SM::SetActiveButton1Map2},
        {S::SETACTIVE, TypeButton::ButtonActiveButton2Map2, &SM::SetActiveButton2Map2},
    };
    return kRows;
}

const DispatchRow* SelectionManager::FindRow(const Items& item) {
    for (const DispatchRow& row : DispatchTable())
        if (row.status == item.statusItem && row.key.Matches(item)) return &row;
    return nullptr;
}

void SelectionManager::Shoot() {
    engine::Transform* t = _selection.get();
    if (!t) return;
    // A tap can come before this frame's ray (a button press is handled first): what stopped
    // being tappable since the last frame is dropped, not acted on.
    if (!Selectable(t)) {
        Select(nullptr);
        return;
    }
    Items* item = t->gameObject()->GetComponent<Items>();
    StartRoutine(IeAnimHand(), "IEAnimHand");
    if (const DispatchRow* row = FindRow(*item)) (this->*row->handler)(*item);
    // What the tap used up, hid or set moving is let go at once, so no second tap reaches it.
    if (!Selectable(t)) Select(nullptr);
}

void SelectionManager::Nothing(Items&) {}

void SelectionManager::PickKey(Items& item) {
    engine::GameObject* go = item.gameObject();
    PlayNamedSound(PreConsts::AUDIO_PICKKEY);
    PickUnordered(item, item.typeItem);
    item.SpeechItemMap();
    // The card stays active, invisible and untappable: the routine its CheckSetActive
    // started runs on.
    if (auto* box = go->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (!go->children().empty()) go->children().front()->SetActive(false);
    if (auto* mesh = go->GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
}

void SelectionManager::PickTool(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_COLLECTITEM);
    PickUnordered(item, item.typeItem);
    item.gameObject()->SetActive(false);
}

void SelectionManager::PickPaper(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_COLLECTITEM);
    item.SetPaperMap2();
}

void SelectionManager::PickRocket(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_COLLECTITEM);
    if (GamePlayUI* hud = CurrentHud()) hud->ControlPickUpRocket();
    if (MapController* mc = MapController::ins.get()) mc->rocketCurrent = 1;
    item.gameObject()->SetActive(false);
}

void SelectionManager::PickNeedles(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_COLLECTITEM);
    if (GamePlayUI* hud = CurrentHud()) SetActive(hud->conditionsMap3, true);
    if (MapController* mc = MapController::ins.get()) mc->needlesCurrent = 1;
    item.gameObject()->SetActive(false);
    for (const auto& target : item.setActiveCondition)
        if (engine::GameObject* g = target.get()) g->tag = PreConsts::TAG_NEEDLES;
}

void SelectionManager::PickBirds(Items& item) {
    GameController* gc = GameController::ins.get();
    engine::GameObject* bird = gc ? gc->birdsControl.get() : nullptr;
    if (bird && bird->activeSelf()) {
        PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::HandsFull);
        ShowHudSpeech(PreConsts::SPEECH_Bringthebirdtothenestbeforecontinuecatching);
        return;
    }
    LogOnceEvent(Prefs::FB_PICK_UP_BIRDS_MAP3);
    PlayNamedSound(PreConsts::AUDIO_PICKBIRDS);
    if (bird) bird->SetActive(true);
    item.gameObject()->SetActive(false);
}

void SelectionManager::PickMonsters(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_PULLBLOOD);
    if (MapController* mc = MapController::ins.get()) mc->mlBottleBlood += item.id > 6 ? 0.3f : 0.1f;
    item.gameObject()->tag = PreConsts::TAG_UNTAGGED;  // one sample per monster
    item.PickUpBloodMonsters();
}

void SelectionManager::PickUnordered(Items& item, TypeItem kind) {
    GameController* gc = GameController::ins.get();
    item.CheckAnalyticsPickUp();
    if (!gc) return;
    if (kind == TypeItem::REMOTECONTROL || kind == TypeItem::HANDCONTROL) {
        EquipTool(*gc, kind);
        item.gameObject()->SetActive(false);
        return;
    }
    const int k = static_cast<int>(kind);
    ItemCount(*gc, k) += 1;
    GamePlayUI* hud = CurrentHud();
    if (hud) hud->ControlItemPickUp(k);
    SetActive(item.setAciveObj, false);
    if (kind == TypeItem::KEY) TakeKeyCard(*gc, item);
    else if (hud) hud->UpdateItemRight(k);
}

void SelectionManager::TakeKeyCard(GameController& gc, Items& card) {
    SetActive(card.arrowTutorialsKey, false);
    // The first card ever taken ends the use hint for good.
    if (Prefs::TUTORIAL == 0) {
        if (GamePlayUI* hud = CurrentHud()) SetActive(hud->popupTutorialUse, false);
        ReleaseJoystick();
        SetActive(useButton, false);
        Prefs::TUTORIAL = 1;
    }
    for (const auto& target : card.setActiveCondition) SetActive(target, true);
    card.CheckSetActive();
    KeyCount(gc, card.id) += 1;
    if (GamePlayUI* hud = CurrentHud()) hud->UpdateKeyRight();
}

void SelectionManager::AnimNotKeyDoor(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::ButtonDoorOpens);
    if (item.canPickUp) return;
    if (item.objToys) MoveItemCheckToys(item);
    else item.MoveDoor();
}

void SelectionManager::AnimKeyDoor(Items& item) {
    GameController* gc = GameController::ins.get();
    if (item.canPickUp || !gc) return;
    if (KeyCount(*gc, item.id) < 1) {
        PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::NoKeyCard);
        SetActive(item.adsObjToys, true);
        return;
    }
    PlayNamedSound(PreConsts::AUDIO_OPENDOORKEY, Caption::CardDoorOpens);
    // A toy door asks for toys as well; the card is kept for it.
    if (item.objToys) {
        MoveItemCheckToys(item);
        return;
    }
    SetActive(item.arrowTutorialsKey, false);
    SetActive(item.setAciveObj, false);
    item.MoveDoor();
    item.SpeechItemMap();
    SpendKeyCard(*gc, item.id);
}

void SelectionManager::AnimMoveObj(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::ButtonMovesSomething);
    item.MoveObj();
}

void SelectionManager::AnimElevator(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::LiftButton);
    item.MoveElevator();
    for (const auto& monster : item.controlEnemy) {
        EnemyController* enemy = monster.get();
        if (!enemy) continue;
        if (auto* agent = enemy->pathAgent.get()) agent->SetEnabled(false);
        if (auto* setter = enemy->destinationSetter.get()) setter->SetEnabled(false);
    }
    SetActive(item.setAciveObj, false);
}

void SelectionManager::AnimRotation(Items& item) {
    item.RotationObj();
    PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::ButtonTurnsSomething);
}

void SelectionManager::AnimDoorAds(Items& item) {
    ManagerAds* ads = ManagerAds::ins.get();
    if (!ads) return;
    // The video closes later; by then the selection may have moved, so the callback carries
    // the door itself (and reads as absent if the door is gone).
    engine::Ref<Items> door(&item);
    engine::Ref<SelectionManager> self(this);
    ads->ShowRewarded([door, self](bool rewarded) {
        if (rewarded && self) self->ShowRewardsDoor(door);
    });
}

void SelectionManager::ReleaseBirds(Items& item) { item.ReleaseBirds(); }

void SelectionManager::ReleaseNeedles(Items&) {
    PlayNamedSound(PreConsts::AUDIO_OPENDOORKEY, Caption::SyringePlaced);
}

void SelectionManager::ReleaseRocket(Items& item) {
    if (MapController* mc = MapController::ins.get()) mc->rocketCurrent = 0;
    item.gameObject()->SetActive(false);
    if (GamePlayUI* hud = CurrentHud()) SetActive(hud->itemRocket, false);
    item.HitRocketMap3();
}

void SelectionManager::GameMiniGame1Map1(Items& item) {
    // A solved button switches its volume off but may stay named by the selection; tapping it
    // again must not count as a wrong press that resets the row.
    if (item.TapVolumeOff()) return;
    item.MiniGame1Map1();
    if (MapController* mc = MapController::ins.get())
        mc->StartRoutine(mc->MiniGame1Map1Routine(0, engine::Ref<Items>(&item)), "MiniGame1Map1");
}

void SelectionManager::GameMiniGame1Map2(Items& item) { item.MiniGame1Map2(); }
void SelectionManager::GameMiniGame1Map3(Items& item) { item.MiniGame2Map3(); }
void SelectionManager::GameMiniGame2Map3(Items& item) { item.RefillBlood(); }

void SelectionManager::CollectItemFutile(Items& item) {
    PlayNamedSound(PreConsts::AUDIO_COLLECTITEM);
    const int id = item.id;
    if (GameManager* gm = GameManager::ins.get()) gm->ItemFutile(id);
    world().Destroy(item.gameObject());
    static const std::array<const PrefKey<int>*, 5> kToyEvents = {
        &Prefs::FB_PICKUP_TOY1_MAP1, &Prefs::FB_PICKUP_TOY2_MAP1, &Prefs::FB_PICKUP_TOY3_MAP1,
        &Prefs::FB_PICKUP_TOY4_MAP1, &Prefs::FB_PICKUP_TOY5_MAP1};
    if (Prefs::LEVEL == 0 && id >= 0 && id < static_cast<int>(kToyEvents.size()))
        LogOnceEvent(*kToyEvents[static_cast<size_t>(id)]);
    SetActive(useButton, false);
}

void SelectionManager::SetActiveKeyDoor(Items& item) {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    if (KeyCount(*gc, item.id) < 1) {
        PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::NoKeyCard);
        return;
    }
    SpendKeyCard(*gc, item.id);
    item.SetActiveObj();
    PlayNamedSound(PreConsts::AUDIO_OPENDOORKEY, Caption::CardDoorOpens);
}

void SelectionManager::SetActiveMiniGame1(Items& item) {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    if (KeyCount(*gc, item.id) < 1) {
        PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::NoKeyCard);
    } else {
        item.CheckAnalyticsMoveAnim();
        ShowHudSpeech(PreConsts::SPEECH_Aretherankimageonthewallrelatedtothesedesks);
        SpendKeyCard(*gc, item.id);
        if (auto* box = item.boxCollider.get()) box->SetEnabled(false);
        if (item.changeColorElevator) item.IndicatorGreen();
        SetActive(item.arrowTutorials, true);
        WakeDesks(item);
    }
    // Marked used even without a card: the panel takes one tap only.
    item.canPickUp = true;
}

void SelectionManager::SetActiveButton1Map2(Items& item) {
    item.SetActiveButton1Map2();
    item.CheckAnalyticsMoveAnim();
    if (item.setTextCondition) ShowHudSpeech(PreConsts::SPEECH_Itstoodarkhereonlytheleftbuttonisactive);
}

void SelectionManager::SetActiveButton2Map2(Items& item) { item.SetActiveButton2Map2(); }

void SelectionManager::MoveItemCheckToys(Items& item) {
    MapController* mc = MapController::ins.get();
    GameManager* gm = GameManager::ins.get();
    if (!mc || !gm) return;
    const int toysMax = mc->toysMax;
    if (Prefs::SAVE_TOYS < toysMax) {
        SetActive(item.adsObjToys, true);
        return;
    }
    SetActive(item.objToys, false);
    Prefs::SAVE_TOYS = Prefs::SAVE_TOYS - toysMax;
    item.MoveDoor();

    TakeToys(gm->dataItemFutile, toysMax);
    for (size_t i = 0; i < gm->dataItemFutile.size(); ++i) {
        SaveItemFutile* record = gm->dataItemFutile[i].get();
        if (record && record->number <= 0) ShowToyRecord(i, record->number, true, false);
    }
}

void SelectionManager::OpenToyDoorForOffer(Items& offer) {
    // The offer is hidden right after it pays, which would stop a routine of its own half-way:
    // the door that showed the offer opens with its own timed routine instead, and is then
    // open (no longer tappable) like a door paid with toys.
    offer.canPickUp = true;  // paid once
    engine::Transform* root = offer.transform();
    while (root->parent()) root = root->parent();
    bool named = false;
    for (Items* door : root->gameObject()->GetComponentsInChildren<Items>(true)) {
        if (door == &offer || door->adsObjToys.get() != offer.gameObject()) continue;
        named = true;
        if (door->canPickUp || !door->gameObject()->activeInHierarchy()) continue;  // already open
        door->MoveDoor();
        return;
    }
    // No door names this offer: its own leaves move at once, on tweens that outlive it.
    if (!named) offer.MoveDoorADS();
}

void SelectionManager::ShowRewardsDoor(engine::Ref<Items> itemRef) {
    Items* item = itemRef.get();
    if (!item || item->canPickUp) return;
    GameController* gc = GameController::ins.get();
    const int keyCards = gc ? ItemCount(*gc, static_cast<int>(TypeItem::KEY)) : 0;
    if (!item->objToys) PayPlainDoorOffer(*item);
    else if (!item->haveKey || keyCards > 0) PayToyDoorOffer(*item);
    else PayToyOfferInToys(*item);
}

void SelectionManager::PayToyDoorOffer(Items& offer) {
    OpenToyDoorForOffer(offer);
    ClearToyRecords();
    Prefs::SAVE_TOYS = 0;
    SetActive(offer.objToys, false);
    offer.gameObject()->SetActive(false);
}

void SelectionManager::PayToyOfferInToys(Items& offer) {
    // A toy door that also needs a key card, and none is held: the door stays shut and the
    // video pays in toys instead.
    MapController* mc = MapController::ins.get();
    GameManager* gm = GameManager::ins.get();
    if (!mc || !gm) return;
    ClearToyRecords();
    const int toysMax = mc->toysMax;
    GrantToys(gm->dataItemFutile, toysMax);
    Prefs::SAVE_TOYS = toysMax;
    for (size_t i = 0; i < gm->dataItemFutile.size(); ++i) {
        SaveItemFutile* record = gm->dataItemFutile[i].get();
        if (record) ShowToyRecord(i, record->number, false, record->number >= 1);
    }
    mc->SetToysText(Texts::Format(TextKeys::ToyCounter, {std::to_string(Prefs::SAVE_TOYS), std::to_string(toysMax)}));
    offer.gameObject()->SetActive(false);
}

void SelectionManager::PayPlainDoorOffer(Items& offer) {
    if (offer.tutorialMap1) {
        if (TutorialController* tc = TutorialController::ins.get()) tc->vtTutorial = 3;
        if (engine::GameObject* arrow = offer.arrowTutorials.get())
            if (Items* next = arrow->GetComponent<Items>()) next->tutorialMap1 = true;
    }
    for (const auto& target : offer.setActiveCondition) SetActive(target, false);
    if (GameController* gc = GameController::ins.get()) {
        gc->showRewards = true;
        if (GamePlayUI* hud = CurrentHud()) hud->UpdateTextConditionNone();
        // The video costs the cards held: the key-card counter and this colour empty.
        ItemCount(*gc, static_cast<int>(TypeItem::KEY)) = 0;
        KeyCount(*gc, offer.id) = 0;
    }
    offer.MoveDoorADS();
    offer.gameObject()->SetActive(false);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SelectionManager, .Method("Shooting", &game::SelectionManager::Shooting)
                                                  .Method("Shoot", &game::SelectionManager::Shoot));
