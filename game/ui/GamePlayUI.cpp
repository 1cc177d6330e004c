/*
 * Runs the in-play screen by looking up the global controllers at each use and pushing their state
 * into linked scene objects. Activation resets panels, fills the counters from current data and
 * leaves two short routines to act on the chapter set up afterwards. Pick-ups arrive as separate
 * calls: a flight animates the shared itemFly icon, while the counter routines refresh the
 * numbers, and the two meet only through matching delays. Code that resumes after a wait or in a
 * callback looks its objects up again, because the player, the map or this screen may have changed
 * meanwhile.
 */
#include "game/ui/GamePlayUI.h"

#include "engine/base/Portable.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"
#include "game/player/PlayerMovement.h"
#include "game/services/ManagerAds.h"
#include "game/text/TextTable.h"
#include "game/ui/PopupManager.h"

namespace game {

using engine::GameObject;
using engine::Tweens;

namespace {
// Tint of a toy with a count below 1. PlayGame applies it, and the landing of a toy flight
// replaces it with white.
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// An unset or vanished reference is skipped, so callers need no null check of their own.
void SetActive(const engine::Ref<GameObject>& object, bool value) {
    if (GameObject* go = object.get()) go->SetActive(value);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

/// The entry, or nullptr when the index is outside the array (activation steps skip it).
template <class T>
auto* Entry(const std::vector<engine::Ref<T>>& v, size_t i) {
    // The index is unsigned, so a negative number cast to size_t becomes huge and also yields
    // nullptr.
    return i < v.size() ? v[i].get() : nullptr;
}

// Resolved through numLevel at each call, so the result follows a chapter change. Call it after a
// wait, not before, when the new chapter is wanted. It is nullptr if either manager is missing.
const Map* CurrentMap() {
    GameController* gc = GameController::ins.get();
    GameManager* gm = GameManager::ins.get();
    return gc && gm ? gm->MapAt(gc->numLevel) : nullptr;
}
}  // namespace

// Every public data field is listed, run-time flags included. The list is kept by hand, so a new
// field has to be added here too.
void GamePlayUI::Reflect(engine::Reflector& r) {
    UIControl::Reflect(r);
    r("selection", selection)("UIGame", UIGame)("itemFutile", itemFutile)("imgItems", imgItems)(
        "imgItemFutile", imgItemFutile)("txtItemFutile", txtItemFutile)("posItemFutile", posItemFutile)(
        "floatingJoystick", floatingJoystick)("itemRocket", itemRocket)("itemPickUpRight", itemPickUpRight)(
        "condition", condition)("panelTextConditions", panelTextConditions)("conditionsMap3", conditionsMap3)(
        "uIEndGame", uIEndGame)("adsInGame", adsInGame)("popupTutorials", popupTutorials)(
        "popupTutorialUse", popupTutorialUse)("panelSpeed", panelSpeed)("btnRewardSpeed", btnRewardSpeed)(
        "panelNotClick", panelNotClick)("flyKey", flyKey)("flyItem", flyItem)("itemPickupUI", itemPickupUI)(
        "imgKeyPickupRight", imgKeyPickupRight)("itemFly", itemFly)("imgItemPickupRight", imgItemPickupRight)(
        "textConditions", textConditions)("textItemPickupRight", textItemPickupRight)(
        "textKeyPickupRight", textKeyPickupRight)("txtAdsInGame", txtAdsInGame)("fixedTouchField", fixedTouchField)(
        "tutorialsPaper", tutorialsPaper)("timeClick", timeClick)("clickTutorial", clickTutorial)(
        "clickPart1", clickPart1)("clickPartn", clickPartn);
}

std::string GamePlayUI::CheckFields() const {
    // The icon array sets the expected length. With five icons and four landing points the message
    // ends in (5, 5, 4, 5), in the order icons, counts, landing points, pictures. Four empty
    // arrays pass, and imgItems is not compared because it is indexed by item kind, not toy kind.
    size_t n = itemFutile.size();
    if (txtItemFutile.size() != n || posItemFutile.size() != n || imgItemFutile.size() != n)
        return "itemFutile, txtItemFutile, posItemFutile and imgItemFutile need one entry per toy kind (" +
               std::to_string(n) + ", " + std::to_string(txtItemFutile.size()) + ", " +
               std::to_string(posItemFutile.size()) + ", " + std::to_string(imgItemFutile.size()) + ")";
    return {};
}

// ---------------------------------------------------------------- activation

void GamePlayUI::OnEnable() {
    SetActive(panelNotClick, false);
    SetActive(selection, true);
    UpdateOnEnableGame();
    StartRoutine(OpenLiftAfterDelay(), "OpenLift");
    // Held false while this screen is active; OnDisable sets it back to true.
    if (AudioManager* audio = AudioManager::ins.get()) audio->checkRandomNnoiseThudra = false;
}

// PlayGame shows the controls that the later steps fill in. The item counter's visibility is left
// to a routine, since numLevel may still name the previous chapter here.
void GamePlayUI::UpdateOnEnableGame() {
    SetActive(panelSpeed, false);
    SetActive(adsInGame, false);
    SetActive(panelTextConditions, false);
    PlayGame();
    StartRoutine(ShowItemRightAfterDelay(), "ItemPickUpRight");
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    UpdateItemFirst();
    // A light preset missing from the data must not cost the tap hint and the level events.
    world().Guard(this, "ShowLight", [this] { ShowLight(); });
    // ShowSuggest clears clickTutorial, so the next press can dismiss the hint again.
    // HideShowSuggest does nothing if the hint was already dismissed.
    if (Prefs::LEVEL == 0) ShowSuggest();
    else HideShowSuggest();
    // Read before the chapter is set up: after a win these name the chapter just played.
    if (GameController* gc = GameController::ins.get()) LogChapterStartEvents(gc->numLevel);
}

void GamePlayUI::PlayGame() {
    for (const auto& control : UIGame) SetActive(control, true);
    if (GameManager* gm = GameManager::ins.get()) {
        // The game manager's list drives the loop. A kind without an icon or text in the row is
        // passed over by Entry.
        for (size_t i = 0; i < gm->dataItemFutile.size(); ++i) {
            const auto& data = gm->dataItemFutile[i];
            if (!data) continue;
            // This only greys, never whitens. A count of 0 gives a grey icon and untouched text; a
            // count of 3 writes "3" and leaves the tint as it was.
            if (engine::Image* icon = Entry(itemFutile, i); icon && data->number < 1) icon->color = kGrey;
            // A toy not collected yet keeps whatever its text said before.
            if (engine::Text* text = Entry(txtItemFutile, i); text && data->number > 0)
                text->SetText(std::to_string(data->number));
        }
    }
    SetActive(uIEndGame, false);
}

engine::Routine GamePlayUI::ShowItemRightAfterDelay() {
    co_await engine::WaitForSeconds(0.1);
    const Map* m = CurrentMap();
    // With no current map, or with condition1 at 0, the counter is hidden rather than left as it
    // was.
    SetActive(itemPickUpRight, m && m->condition1 > 0);
}

engine::Routine GamePlayUI::OpenLiftAfterDelay() {
    co_await engine::WaitForSeconds(0.1);
    // Looked up after the wait, so it is the map controller present then, not the one at
    // activation.
    if (MapController* mc = MapController::ins.get()) mc->MoveElevatorMap1(false);
}

void GamePlayUI::OnDisable() {
    if (GameController* gc = GameController::ins.get()) {
        // The whole player object goes, not just its movement component, so code holding the
        // player must cope with it being gone once this screen closes.
        if (PlayerMovement* pm = gc->playerMovement.get()) world().Destroy(pm->gameObject());
        SetActive(gc->handControl, false);
        SetActive(gc->remoteControl, false);
    }
    if (AudioManager* audio = AudioManager::ins.get()) audio->checkRandomNnoiseThudra = true;
}

void GamePlayUI::Update() {
    // A paused application (an advertisement covers it) gets no taps and no keys.
    if (world().applicationPaused()) return;
    // Each press on level 0 gets here, not only the one that closes the hint. After the first,
    // HideShowSuggest returns at once but MoveElevatorMap1(true) is still called.
    if (engine::Input::primaryPointerPressedThisFrame() && Prefs::LEVEL == 0) HideTutorialsMap1();
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) StartRoutine(Speech("2", ""), "Speech");
    if (engine::Input::GetKeyDown(engine::KeyCode::V)) StartRoutine(Speech("3", ""), "Speech");
}

// ---------------------------------------------------------------- tap hint

void GamePlayUI::ShowSuggest() {
    clickTutorial = false;
    SetActive(popupTutorials, true);
}

void GamePlayUI::HideShowSuggest() {
    // Only the first dismissal after ShowSuggest touches the popup.
    if (clickTutorial) return;
    SetActive(popupTutorials, false);
    clickTutorial = true;
}

void GamePlayUI::HideTutorialsMap1() {
    HideShowSuggest();
    if (MapController* mc = MapController::ins.get()) mc->MoveElevatorMap1(true);
}

// ---------------------------------------------------------------- counters

void GamePlayUI::Shake(engine::Transform* t) {
    if (!t) return;
    // Rewound first so that repeated shakes never leave the icon grown or shrunk.
    Tweens::Rewind(t, true);
    // Killing comes after rewinding: once the old tweens are gone, nothing is left to bring the
    // scale back to its start.
    Tweens::Kill(t);
    Tweens::DOShakeScale(t, 0.5f, 0.5f, 10, 90, true);
}

// The value picks only the icon. The number comes from the current map's goals, so the text can
// describe another entry than the one passed in.
void GamePlayUI::UpdateItem(int value) {
    GameController* gc = GameController::ins.get();
    const Map* m = CurrentMap();
    if (engine::Image* icon = imgItemPickupRight.get()) {
        icon->sprite = engine::At(imgItems, value, "imgItems");
        Shake(icon->transform());
        // Must follow the sprite change, because the native size is taken from the picture now
        // set.
        icon->SetNativeSize();
    }
    if (!gc || !m) return;
    const auto& first = engine::At(gc->theNumberOfItems, m->locationItem, "theNumberOfItems");
    // The second goal is looked up only when the first has nothing to reach. If the first entry
    // has quantityToReach 0, the text shows the number of the locationItem2 entry.
    const auto& shown =
        first.quantityToReach >= 1 ? first : engine::At(gc->theNumberOfItems, m->locationItem2, "theNumberOfItems");
    SetText(textItemPickupRight, std::to_string(shown.number));
}

void GamePlayUI::UpdateItemRight(int value) { StartRoutine(ItemRightLater(value), "UpdateItemRight"); }

engine::Routine GamePlayUI::ItemRightLater(int value) {
    // Matches the length of a pick-up flight, whose last tween waits 1 s and runs 1 s. Started
    // together, the counter changes as the icon disappears.
    co_await engine::WaitForSeconds(2);
    UpdateItem(value);
}

void GamePlayUI::UpdateItemRight0s(int value) { StartRoutine(ItemRightNow(value), "UpdateItemRight0s"); }

engine::Routine GamePlayUI::ItemRightNow(int value) {
    UpdateItem(value);
    co_await engine::WaitForSeconds(0.1);
    // Fetched after the wait, so a goal completed during that 0.1 s is seen. Only the icon is
    // replaced below; the text stays as UpdateItem wrote it.
    GameController* gc = GameController::ins.get();
    const Map* m = CurrentMap();
    if (!gc || !m) co_return;
    // The first goal is done or absent: the counter shows the second goal's item.
    if (engine::At(gc->theNumberOfItems, m->locationItem, "theNumberOfItems").quantityToReach != 0) co_return;
    if (engine::Image* icon = imgItemPickupRight.get()) {
        icon->sprite = engine::At(imgItems, m->locationItem2, "imgItems");
        Shake(icon->transform());
        icon->SetNativeSize();
    }
}

void GamePlayUI::UpdateKeyRight() { StartRoutine(KeyRightLater(), "UpdateKeyRight"); }

engine::Routine GamePlayUI::KeyRightLater() {
    // The same 2 s as a key card's flight. The count is read afterwards, so further cards gained
    // meanwhile are included.
    co_await engine::WaitForSeconds(2);
    engine::Image* icon = imgKeyPickupRight.get();
    if (icon) icon->sprite = engine::At(imgItems, 0, "imgItems");
    // The count shakes, not the icon.
    if (engine::Text* text = textKeyPickupRight.get()) Shake(text->transform());
    if (icon) icon->SetNativeSize();
    if (GameController* gc = GameController::ins.get())
        SetText(textKeyPickupRight, std::to_string(engine::At(gc->theNumberOfItems, 0, "theNumberOfItems").number));
}

// Empty tables are tested for here instead of going through engine::At, so missing data leaves the
// icon and text unchanged and activation carries on.
void GamePlayUI::UpdateItemFirst() {
    if (engine::Image* icon = imgKeyPickupRight.get(); icon && !imgItems.empty()) {
        icon->sprite = imgItems[0];
        icon->SetNativeSize();
    }
    GameController* gc = GameController::ins.get();
    if (gc && !gc->theNumberOfItems.empty()) SetText(textKeyPickupRight, std::to_string(gc->theNumberOfItems[0].number));
}

// Clears the collected counts but not quantityToReach, so the goals remain. The texts become "0"
// even without a game controller.
void GamePlayUI::UpdateTextConditionNone() {
    if (GameController* gc = GameController::ins.get())
        for (auto& item : gc->theNumberOfItems) item.number = 0;
    SetText(textItemPickupRight, "0");
    SetText(textKeyPickupRight, "0");
}

// ---------------------------------------------------------------- flights

void GamePlayUI::StartFlight(const engine::AssetRef<engine::Sprite>& picture) {
    // The common opening of the flights: the icon grows from nothing to scale 3 in 0.5 s, then
    // rests until the caller's tweens start at 1 s. Without an icon it returns silently, so
    // callers test itemFly again.
    engine::Image* fly = itemFly.get();
    if (!fly) return;
    // Flights share the one icon: a new one restarts it while the earlier tweens run on.
    fly->sprite = picture;
    // Needed for each flight, since the end of the previous one switches the icon off.
    fly->gameObject()->SetActive(true);
    fly->SetNativeSize();
    fly->transform()->SetLocalScale(glm::vec3(0));
    fly->transform()->SetLocalPosition(glm::vec3(0));
    Tweens::DOScale(fly->transform(), glm::vec3(3), 0.5f);
}

void GamePlayUI::ControlItemPickUp(int numItem) {
    const auto& picture = engine::At(imgItems, numItem, "imgItems");
    if (engine::Image* shown = itemPickupUI.get()) shown->sprite = picture;
    // Tested before clickPart1 is set, so the first pick-up sets only clickPart1 and the second
    // also sets clickPartn.
    if (clickPart1) clickPartn = true;
    clickPart1 = true;
    StartFlight(picture);
    engine::Image* fly = itemFly.get();
    if (!fly) return;
    engine::Transform* t = fly->transform();
    // Kind 0 flies to the key counter, others to the item counter. The target is a local position,
    // so the landing point and the icon need matching parent spaces. Without a landing point the
    // icon shrinks where it is.
    if (engine::Transform* to = numItem == 0 ? flyKey.get() : flyItem.get())
        Tweens::DOLocalMove(t, to->localPosition(), 0.7f).SetDelay(1).SetEase(engine::Ease::OutExpo);
    // Tweens can outlive this screen, so the callback holds a reference it can test instead of a
    // raw pointer.
    engine::Ref<engine::Image> icon = itemFly;
    // The move ends at 1.7 s and the shrink at 2 s, so hiding the icon here lets both finish.
    Tweens::DOScale(t, glm::vec3(1), 1).SetDelay(1).OnComplete([icon] {
        if (engine::Image* f = icon.get()) f->gameObject()->SetActive(false);
    });
}

void GamePlayUI::ControlPickUpRocket() {
    // The picture is borrowed from the rocket's own icon. Without an Image component the flight
    // still runs with an empty sprite, and the rocket is still shown at its end.
    engine::Image* rocketImage = itemRocket ? itemRocket->GetComponent<engine::Image>() : nullptr;
    StartFlight(rocketImage ? rocketImage->sprite : engine::AssetRef<engine::Sprite>());
    engine::Image* fly = itemFly.get();
    if (!fly) return;
    engine::Transform* t = fly->transform();
    if (engine::Transform* to = flyItem.get())
        Tweens::DOLocalMove(t, to->localPosition(), 0.7f).SetDelay(1).SetEase(engine::Ease::OutExpo);
    engine::Ref<engine::Image> icon = itemFly;
    engine::Ref<GameObject> rocket = itemRocket;
    Tweens::DOScale(t, glm::vec3(1.08f), 1).SetDelay(1).OnComplete([icon, rocket] {
        if (engine::Image* f = icon.get()) f->gameObject()->SetActive(false);
        SetActive(rocket, true);
    });
}

void GamePlayUI::ControlItemFutileFly(int numItem) {
    const auto& picture = engine::At(imgItemFutile, numItem, "imgItemFutile");
    if (engine::Image* shown = itemPickupUI.get()) shown->sprite = picture;
    StartFlight(picture);
    engine::Image* fly = itemFly.get();
    if (!fly) return;
    engine::Transform* t = fly->transform();
    if (engine::Transform* to = engine::At(posItemFutile, numItem, "posItemFutile").get())
        Tweens::DOLocalMove(t, to->localPosition(), 0.3f).SetDelay(1).SetEase(engine::Ease::OutExpo);
    // The whole HUD is captured, not just the icon, because landing also updates the toy row. If
    // the HUD is gone by then, nothing happens.
    engine::Ref<GamePlayUI> self(this);
    Tweens::DOScale(t, glm::vec3(1), 1).SetDelay(1).OnComplete([self, numItem] {
        GamePlayUI* hud = self.get();
        if (!hud) return;
        size_t i = static_cast<size_t>(numItem);
        GameManager* gm = GameManager::ins.get();
        // The count is read on landing, not at take-off. This method never raises it, so the game
        // manager must already hold the new number.
        if (gm && i < gm->dataItemFutile.size() && gm->dataItemFutile[i])
            if (engine::Text* text = Entry(hud->txtItemFutile, i))
                text->SetText(std::to_string(gm->dataItemFutile[i]->number));
        // Undoes the grey that PlayGame gives a toy not yet collected.
        if (engine::Image* toy = Entry(hud->itemFutile, i)) toy->color = engine::Color::white();
        if (engine::Image* f = hud->itemFly.get()) f->gameObject()->SetActive(false);
    });
}

void GamePlayUI::UpdateItemFutile(int number) { ControlItemFutileFly(number); }

// ---------------------------------------------------------------- speech

void GamePlayUI::RestartSpeechPanel() {
    // Off and on again, so whatever the panel does when it appears starts over.
    SetActive(panelTextConditions, false);
    SetActive(panelTextConditions, true);
}

void GamePlayUI::UpdateTextSpeech(const std::string& content, const std::string& content2) {
    StartRoutine(Speech(content, content2), "Speech");
}

// The strings are taken by value because the routine outlives the call: references to the caller's
// arguments could dangle by the time content2 is used after the wait.
engine::Routine GamePlayUI::Speech(std::string content, std::string content2) {
    RestartSpeechPanel();
    SetText(textConditions, Texts::Get(content));
    // A single line stays on screen, since this routine never hides the panel. The next activation
    // does.
    if (content2.empty()) co_return;
    co_await engine::WaitForSeconds(kSecondLineDelay);
    RestartSpeechPanel();
    SetText(textConditions, Texts::Get(content2));
}

void GamePlayUI::HideConditionsMap3() {
    SetActive(conditionsMap3, false);
    UpdateTextSpeech(PreConsts::SPEECH_Thissyringeisforspecimencollection, "");
}

// ---------------------------------------------------------------- countdown, boost, buttons

std::string GamePlayUI::AdsCountdownText(float time) {
    // The prefix has a fixed zero, so the format suits whole seconds from 0 to 9. An empty number
    // is replaced by "0", giving "00:00".
    const std::string text = engine::FormatFloat(time);
    return "00:0" + (text.empty() ? std::string("0") : text);
}

void GamePlayUI::ShowAdsInGame(bool isShow, float time) {
    SetActive(adsInGame, isShow);
    // Written even when hiding, so the panel never reappears with an older time than the last one
    // passed.
    SetText(txtAdsInGame, AdsCountdownText(time));
}

void GamePlayUI::RewardsBoost() {
    ManagerAds* ads = ManagerAds::ins.get();
    if (!ads) return;
    engine::Ref<GamePlayUI> self(this);
    // Nothing changes until the callback reports a reward. The HUD may be gone by then, hence the
    // tested reference.
    ads->ShowRewarded([self](bool rewarded) {
        if (!rewarded) return;
        if (GamePlayUI* hud = self.get()) hud->StartRoutine(hud->Boost(), "Boost");
    });
}

engine::Routine GamePlayUI::Boost() {
    SetActive(panelSpeed, true);
    SetActive(btnRewardSpeed, false);
    // Doubled from the base speedPlayer, not from the current speed, so repeated boosts do not add
    // up: a base of 5 gives 10 each time, never 20.
    if (GameController* gc = GameController::ins.get())
        if (PlayerMovement* pm = gc->playerMovement.get()) pm->speed = 2 * gc->speedPlayer;
    co_await engine::WaitForSeconds(kBoostSeconds);
    // Hidden meanwhile (the player was caught): the routine ends with the screen, and the
    // next activation hides panelSpeed; the new player starts at the normal speed.
    if (GameController* gc = GameController::ins.get())
        if (PlayerMovement* pm = gc->playerMovement.get()) pm->speed = gc->speedPlayer;
    SetActive(panelSpeed, false);
    SetActive(btnRewardSpeed, true);
}

// The reverse of PlayGame for the same objects. The toy counts and running routines are left
// alone.
void GamePlayUI::EndGame() {
    for (const auto& control : UIGame) SetActive(control, false);
    SetActive(uIEndGame, true);
}

void GamePlayUI::PauseGame() {
    if (AudioManager* audio = AudioManager::ins.get()) audio->Click();
    if (PopupManager* popups = PopupManager::ins.get()) popups->ShowPopup(PopupUI::Pause);
}

void GamePlayUI::Jump() {
    // Without a game controller or a living player the press is ignored.
    if (GameController* gc = GameController::ins.get())
        if (PlayerMovement* pm = gc->playerMovement.get()) pm->Jump();
}

// Deactivation leads to OnDisable, so this also destroys the player.
void GamePlayUI::Hide() { gameObject()->SetActive(false); }

}  // namespace game

// These strings are the names the methods are registered under. When renaming a method in C++,
// keep its string if data refers to it.
SH_REGISTER_COMPONENT(game::GamePlayUI,
                      .Method("PauseGame", &game::GamePlayUI::PauseGame)
                      .Method("RewardsBoost", &game::GamePlayUI::RewardsBoost)
                      .Method("Jump", &game::GamePlayUI::Jump)
                      .Method("HideConditionsMap3", &game::GamePlayUI::HideConditionsMap3)
                      .Method("Hide", &game::GamePlayUI::Hide)
                      .Method("ShowSuggest", &game::GamePlayUI::ShowSuggest)
                      .Method("HideShowSuggest", &game::GamePlayUI::HideShowSuggest)
                      .Method("HideTutorialsMap1", &game::GamePlayUI::HideTutorialsMap1)
                      .Method("PlayGame", &game::GamePlayUI::PlayGame)
                      .Method("EndGame", &game::GamePlayUI::EndGame)
                      .Method("UpdateKeyRight", &game::GamePlayUI::UpdateKeyRight)
                      .Method("UpdateItemRight", &game::GamePlayUI::UpdateItemRight)
                      .Method("ControlItemPickUp", &game::GamePlayUI::ControlItemPickUp)
                      .Method("ControlPickUpRocket", &game::GamePlayUI::ControlPickUpRocket)
                      .Method("ControlItemFutileFly", &game::GamePlayUI::ControlItemFutileFly)
                      .Method("UpdateTextConditionNone", &game::GamePlayUI::UpdateTextConditionNone));
