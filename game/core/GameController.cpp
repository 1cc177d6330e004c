/*
 * PlayGame and PlayChapter both go through StartChapter, which replaces the map, spawns the
 * player, sets the goals and clears the counters. PlayAgain instead keeps the current map object,
 * spawns a player at one of its revive points and calls the map's own reset. The reward routines
 * run beside this over many frames and read inGame, loseGame, showRewards and the map link to
 * decide whether to wait, show the popup or end. Code that changes those flags therefore also
 * steers offers already under way.
 */
#include "game/core/GameController.h"

#include "engine/base/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/core/GameLinks.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/core/Prefs.h"
#include "game/player/PlayerMovement.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/ManagerAds.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/LoseUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"

namespace game {

using engine::GameObject;

void GameController::Reflect(engine::Reflector& r) {
    r("theNumberOfItems", theNumberOfItems)("numberKeys", numberKeys)("itemFutiles", itemFutiles)(
        "playerTemplate", playerTemplate)("mainCam", mainCam)("cameraDirector", cameraDirector)("remoteControl", remoteControl)(
        "handControl", handControl)("birdsControl", birdsControl)("animhandControl", animhandControl)(
        "animRemoteControl", animRemoteControl)("speedPlayer", speedPlayer)(
        "rotationCamPlayer", rotationCamPlayer)("timeShowRewards", timeShowRewards)("numLevel", numLevel)(
        "numberMissions", numberMissions)("numberConditions", numberConditions)("vtSpawnAgain", vtSpawnAgain)(
        "inGame", inGame)("loseGame", loseGame)("showRewards", showRewards)("playerMovement", playerMovement)(
        "mapController", mapController);
}

// The GameLinks helpers reach this object through ins, so until Awake has run they find no
// controller, player or map.
void GameController::Awake() { ins = this; }

void GameController::Start() {
    if (AppOpenAdManager* ads = AppOpenAdManager::ins.get()) ads->ShowAppOpenAds();
}

void GameController::OnEnable() {
    if (GameManager* gm = GameManager::ins.get()) gm->UpdateItemFutile();
}

void GameController::PlayGame() { StartChapter(Prefs::LEVEL, true); }

void GameController::PlayChapter(int idChapter) { StartChapter(idChapter, false); }

void GameController::StartChapter(int chapter, bool fromLevel) {
    GameManager* gm = GameManager::ins.get();
    inGame = true;
    loseGame = false;
    if (MapController* old = mapController.get()) world().Destroy(old->gameObject());
    // LEVEL can pass the last chapter (the developer key K has no bound): play the last one.
    numLevel = gm ? gm->ClampChapter(chapter) : chapter;
    // PlayAgain uses this as its index into the map's spawnAgains, so a new chapter goes back to
    // the first set.
    vtSpawnAgain = 0;
    const Map* m = gm ? gm->MapAt(numLevel) : nullptr;
    if (m && m->mapTemplate) {
        GameObject* mapObject = world().Instantiate(*m->mapTemplate, glm::vec3(0), glm::quat(1, 0, 0, 0));
        mapController = mapObject->GetComponent<MapController>();
    } else {
        // With the link cleared, no player is created below, and LossAwaitingRevive answers false
        // because there is no map to revive in.
        mapController = nullptr;
    }
    if (MapController* mc = mapController.get()) CreatePlayer(mc->spawnPlayer ? mc->spawnPlayer->position() : glm::vec3(0));
    if (fromLevel) UpdateLevel();
    else UpdateLevelChapter(numLevel);
    // Only the counts go back to 0. The quantityToReach values were set just above and must
    // survive, so the entries are not replaced whole.
    for (auto& item : theNumberOfItems) item.number = 0;
    for (auto& key : numberKeys) key.number = 0;
    // This has to come before SetStartCameraAngles, which for chapter 2 forces the hand on and the
    // remote off whatever the stored ownership says.
    ShowOwnedTools();
    if (GameObject* birds = birdsControl.get()) birds->SetActive(false);
    if (GamePlayUI* hud = CurrentHud()) hud->tutorialsPaper = false;
    if (gm) gm->UpdateItemFutile();
    if (ManagerAds* ads = ManagerAds::ins.get()) ads->CheckShowAds(m ? m->showInter : 0);
    SetStartCameraAngles();
}

void GameController::CreatePlayer(const glm::vec3& position) {
    // Without a template, playerMovement keeps its earlier value.
    if (!playerTemplate) return;
    GameObject* player = world().Instantiate(*playerTemplate, position, glm::quat(1, 0, 0, 0));
    playerMovement = player->GetComponentInChildren<PlayerMovement>(true);
    // speedPlayer replaces whatever speed the template carries.
    if (PlayerMovement* pm = playerMovement.get()) pm->speed = speedPlayer;
}

// Only ever switches tools on, so a tool that is already showing stays on even when it is not
// owned. The remote needs a stored value of exactly 1, while the hand accepts any value but 0.
void GameController::ShowOwnedTools() {
    if (Prefs::SAVE_REMOTECONTROL == 1)
        if (GameObject* rc = remoteControl.get()) rc->SetActive(true);
    if (Prefs::SAVE_HANDCONTROL != 0)
        if (GameObject* hc = handControl.get()) hc->SetActive(true);
}

void GameController::SetStartCameraAngles() {
    // The angles go to the look of the current player, so CreatePlayer must have run first.
    // Chapters above 2 keep the angles the player came with.
    PlayerMovement* pm = playerMovement.get();
    SetCamControl* look = pm ? pm->setCamControl.get() : nullptr;
    switch (numLevel) {
    case 0:
        if (look) look->tempCamTarget = {11, -90, 0};
        break;
    case 1:
        if (look) look->tempCamTarget = {0, -90, 0};
        break;
    case 2:
        if (look) look->tempCamTarget = {0, 90, 0};
        if (GameObject* hc = handControl.get()) hc->SetActive(true);
        if (GameObject* rc = remoteControl.get()) rc->SetActive(false);
        break;
    default:
        break;
    }
    SetDefaultBlend(0.5f);
}

void GameController::PlayAgain() {
    GameManager* gm = GameManager::ins.get();
    inGame = true;
    loseGame = false;
    MapController* mc = mapController.get();
    // In chapter 0 with spawn set 0, this whole block is skipped: the map is not reactivated, no
    // player is created and the ads call is not made. The tools, the map reset and the blend time
    // below still follow.
    if (numLevel != 0 || vtSpawnAgain != 0) {
        if (mc) {
            // Undoes LoseChapter, which deactivates the map without destroying it.
            mc->gameObject()->SetActive(true);
            // The spawn set comes from a volume's data; an index past the map's sets is a
            // content error, contained at this call's boundary.
            const SpawnAgain& set = engine::At(mc->spawnAgains, vtSpawnAgain, "spawnAgains");
            // An empty set creates no player, while an empty entry inside a set puts the player at
            // the world origin.
            if (!set.pointSpawn.empty()) {
                int pick = engine::Random::Range(0, static_cast<int>(set.pointSpawn.size()));
                const auto& point = set.pointSpawn[static_cast<size_t>(pick)];
                CreatePlayer(point ? point->position() : glm::vec3(0));
            }
        }
        if (ManagerAds* ads = ManagerAds::ins.get())
            if (const Map* m = gm ? gm->MapAt(numLevel) : nullptr) ads->CheckShowAds(m->showInter);
    }
    ShowOwnedTools();
    if (mc) {
        // The chapter index counts from 0 and the reset names from 1, so index 2 pairs with
        // ResetMap3. The tool changes for chapter 2 must follow ShowOwnedTools, which could
        // otherwise switch the remote back on.
        switch (numLevel) {
        case 2:
            mc->ResetMap3();
            if (GameObject* hc = handControl.get()) hc->SetActive(true);
            if (GameObject* rc = remoteControl.get()) rc->SetActive(false);
            break;
        case 1: mc->ResetMap2(); break;
        case 0: mc->ResetMap1(); break;
        default: break;
        }
    }
    SetDefaultBlend(0.5f);
}

void GameController::SetDefaultBlend(float seconds) {
    if (engine::CameraBrain* brain = cameraDirector.get()) brain->defaultBlendTime = seconds;
}

void GameController::UpdateLevel() { UpdateLevelChapter(Prefs::LEVEL); }

void GameController::UpdateLevelChapter(int idChapter) {
    GameManager* gm = GameManager::ins.get();
    const Map* m = gm ? gm->MapAt(idChapter) : nullptr;
    // A chapter without a table entry leaves the previous goals in place.
    if (!m) return;
    engine::At(theNumberOfItems, m->locationItem, "theNumberOfItems").number = 0;
    engine::At(theNumberOfItems, m->locationItem, "theNumberOfItems").quantityToReach = m->condition1;
    // If both locations name the same entry, condition2 replaces the condition1 written just
    // before.
    engine::At(theNumberOfItems, m->locationItem2, "theNumberOfItems").quantityToReach = m->condition2;
}

void GameController::TimeShowPoupRewards(int numMiss, int numCon) {
    StartRoutine(RewardsRepeated(numMiss, numCon), "TimeShowPoupRewards");
}

void GameController::TimeShowPoupRewardsBox(int numMiss, int numCon) {
    StartRoutine(RewardsBox(numMiss, numCon), "TimeShowPoupRewardsBox");
}

engine::Routine GameController::RewardsBox(int numMiss, int numCon) {
    numberMissions = numMiss;
    numberConditions = numCon;
    showRewards = false;
    co_await engine::WaitForSeconds(10);
    co_await ShowRewardsOfferInPlay();
}

bool GameController::LossAwaitingRevive() const {
    // The reward routines poll this every frame. A revive ends their wait by setting inGame, and
    // losing the map ends it as well.
    if (inGame || !mapController) return false;
    UIManager* ui = UIManager::ins.get();
    const LoseUI* lose = ui ? ui->loseUI.get() : nullptr;
    return loseGame || (lose && lose->gameObject()->activeInHierarchy());
}

void GameController::OfferRewardsAgain() {
    // Stopping the earlier routine first leaves one waiting offer when this is called several
    // times, instead of one popup per call.
    StopRoutine("OfferRewardsAgain");
    StartRoutine(RewardsAgain(), "OfferRewardsAgain");
}

engine::Routine GameController::RewardsAgain() {
    // The popup is looked up anew on each call because the wait spans many frames, in which the
    // manager or popup may come or go. A missing one counts as not shown.
    auto pauseShown = [] {
        PopupManager* pm = PopupManager::ins.get();
        PausePopup* pause = pm ? pm->pausePopup.get() : nullptr;
        return pause && pause->gameObject()->activeInHierarchy();
    };
    // The next frame at the earliest: whatever put the offer away finishes first.
    do co_await engine::NextFrame{};
    while (LossAwaitingRevive() || pauseShown());
    if (!inGame || showRewards) co_return;
    if (PopupManager* pm = PopupManager::ins.get()) pm->ShowPopup(PopupUI::ItemRewards);
}

engine::Routine GameController::ShowRewardsOfferInPlay() {
    // A loss is not the chapter's end: the offer waits out the lose screen and comes after the
    // revive. A win, a decline or going home ends it, so no offer covers a result screen.
    while (LossAwaitingRevive()) co_await engine::NextFrame{};
    // The wait ends either with a revive, when inGame is true, or with the loss no longer open to
    // one, when it is false and the offer is dropped.
    if (!inGame) co_return;
    if (PopupManager* pm = PopupManager::ins.get()) pm->ShowPopup(PopupUI::ItemRewards);
}

engine::Routine GameController::RewardsRepeated(int numMiss, int numCon) {
    numberMissions = numMiss;
    numberConditions = numCon;
    // Counts down in whole seconds, so 2.5 takes three waits (1.5, 0.5, -0.5) before the offer
    // falls due. A start value of 0 or less makes no offer.
    float remaining = timeShowRewards;
    while (remaining > 0) {
        co_await engine::WaitForSeconds(1);
        remaining -= 1;
        if (remaining > 0) continue;
        while (LossAwaitingRevive()) co_await engine::NextFrame{};
        if (!showRewards && inGame)
            if (PopupManager* pm = PopupManager::ins.get()) pm->ShowPopup(PopupUI::ItemRewards);
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::GameController,
                      .Method("PlayGame", &game::GameController::PlayGame)
                      .Method("PlayChapter", &game::GameController::PlayChapter)
                      .Method("PlayAgain", &game::GameController::PlayAgain));
