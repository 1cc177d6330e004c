/*
 * Drives a monster by mode: patrolling a path set, chasing the player or standing still. Each
 * fixed step ChangeTarget measures the distances to the player and to the current target, picks
 * the next target and may call KillEndGame, which freezes the monster and the player and runs the
 * attack scene and its sounds as parallel routines until LoseStep ends the chapter. The target
 * lives in the DestinationSetter, so other code can redirect the monster there. SetPosEnemy starts
 * a relocation that MoveOnPath completes half a second later, or at once if the monster is
 * disabled first. OnEnable resets the progress for a revived map.
 */
#include "game/monsters/EnemyController.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/base/EngineError.h"
#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"
#include "game/player/CameraShake.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/PopupManager.h"

namespace game {

using engine::Transform;
using engine::WaitForSeconds;

namespace {

// Looked up again on each call instead of cached, so callers must handle null while there is no
// player.
Transform* PlayerTransform() {
    PlayerMovement* pm = CurrentPlayer();
    return pm ? pm->transform() : nullptr;
}

}  // namespace

void EnemyController::Reflect(engine::Reflector& r) {
    r("destinationSetter", destinationSetter)("cameraShake", cameraShake)("pathAgent", pathAgent)(
        "pointMove", pointMove)("pointMoves", pointMoves)("monsterName", monsterName)("monsterType", monsterType)(
        "anim", anim)("camEnemy", camEnemy)("indexMove", indexMove)("canMove", canMove)("reverseMove", reverseMove)(
        "movePlayer", movePlayer)("isEndGame", isEndGame)("indexCountMove", indexCountMove);
}

// Undoes what a kill or an unfinished relocation switched off: both path components come back on,
// the kill camera goes off, and clearing isEndGame allows a new kill.
void EnemyController::OnEnable() {
    // canMove, movePlayer, the mode and the target survive a re-activation on purpose: a
    // revived monster walks on to where it was going.
    reverseMove = false;
    isEndGame = false;
    indexCountMove = 0;
    indexMove = 0;
    if (engine::GameObject* cam = camEnemy.get()) cam->SetActive(false);
    if (engine::PathAgent* agent = pathAgent.get()) agent->SetEnabled(true);
    if (engine::DestinationSetter* dest = destinationSetter.get()) dest->SetEnabled(true);
}

void EnemyController::Start() { SetTargetStarGame(); }

// ChangeTarget must run first, because it decides canMove for this step. The agent's flag is only
// raised here; a cleared canMove is not passed on to it.
void EnemyController::FixedUpdate() {
    ChangeTarget();
    if (canMove) {
        if (engine::PathAgent* agent = pathAgent.get()) agent->canMove = true;
        SetRun(true);
    }
    // Comes after SetRun(true) so that it wins: a monster level with its target in X stops its run
    // animation even while canMove is set.
    if (Transform* t = Target())
        if (std::abs(transform()->position().x - t->position().x) <= kLevelX) SetRun(false);
}

// Null means either no setter or a setter without a target; callers treat both as having nowhere
// to go.
Transform* EnemyController::Target() const {
    engine::DestinationSetter* dest = destinationSetter.get();
    return dest ? dest->target.get() : nullptr;
}

void EnemyController::SetTarget(Transform* t) {
    if (engine::DestinationSetter* dest = destinationSetter.get()) dest->target = t;
}

void EnemyController::SetRun(bool run) {
    if (engine::Animator* a = anim.get()) a->SetBool(PreConsts::ANIM_RUN, run);
}

void EnemyController::PlayState(const char* state) {
    if (engine::Animator* a = anim.get()) a->Play(state);
}

// After OnEnable both indices are 0, so a patrol starts at pointMoves[0].point[0]. A standing
// monster targets itself, which keeps its target distance at 0. A chaser that finds no player yet
// keeps its old target, and ChangeTarget picks the player up later.
void EnemyController::SetTargetStarGame() {
    switch (monsterName) {
    case MonsterName::MOVE2POINT:
        SetTarget(engine::At(engine::At(pointMoves, indexCountMove, "pointMoves").point, indexMove, "point").get());
        break;
    case MonsterName::CHASE:
        if (Transform* player = PlayerTransform()) SetTarget(player);
        break;
    case MonsterName::STANDSTILL: SetTarget(transform()); break;
    case MonsterName::NONE: break;
    }
}

void EnemyController::ChangeTarget() {
    const glm::vec3 here = transform()->position();
    Transform* target = Target();
    // Only X is compared, here and for the run animation: a monster level with its target in
    // X counts as arrived for both, whatever the Z distance.
    if (target && std::abs(here.x - target->position().x) >= kLevelX) canMove = true;

    Transform* player = PlayerTransform();
    // A missing player or target counts as infinitely far, so the reach tests below fail without
    // null checks of their own.
    const float toPlayer = player ? glm::distance(here, player->position()) : INFINITY;
    const float toTarget = target ? glm::distance(here, target->position()) : INFINITY;

    switch (monsterName) {
    case MonsterName::MOVE2POINT: {
        // Suspends patrol, chase and kill together; canMove has already been updated above.
        if (movePlayer) return;
        // The 2-unit test also applies when the target is the player: a chase that reaches
        // the player without a kill (game not running) goes back to the patrol.
        if (toTarget <= kPatrolReach) {
            AdvancePatrol();
            return;
        }
        // Once chosen, the player stays the target even beyond kChaseDistance, since nothing here
        // restores the path point; the patrol resumes when the target is reached. With the player
        // as target at 1.5 units, the 2-unit test above returns first, so this kill needs a
        // greater distance than that.
        if (player && toPlayer <= kChaseDistance && !isEndGame) {
            SetTarget(player);
            GameController* gc = GameController::ins.get();
            if (toPlayer <= kKillDistance && gc && gc->inGame) KillEndGame();
        }
        break;
    }
    case MonsterName::CHASE:
        if (!player) return;
        SetTarget(player);
        // KillEndGame has no guard of its own. It sets isEndGame, and this test keeps the
        // following fixed steps from starting the kill again. Unlike the patrol, this mode does
        // not ask whether the game is running.
        if (toPlayer <= kKillDistance && !isEndGame) KillEndGame();
        break;
    case MonsterName::STANDSTILL:
        if (player && toPlayer <= kKillDistance && !isEndGame) KillEndGame();
        if (toTarget <= kStandReach) {
            canMove = false;
            SetRun(false);
            PlayState(PreConsts::ANIM_ATTACK);
        }
        break;
    case MonsterName::NONE: break;
    }
}

// Walks the points back and forth. With 4 pointMoveAI entries last is 3, and indexMove runs 0, 1,
// 2, 3, 2, 1, 0, 1. The ends set the direction and the points between keep it.
void EnemyController::AdvancePatrol() {
    // The patrol turns at the map's pointMoveAI count, not at the path set's own length.
    MapController* map = CurrentMapController();
    if (!map) return;
    const int last = static_cast<int>(map->pointMoveAI.size()) - 1;
    bool reverse = reverseMove;
    int step;
    // Using >= also turns back an index beyond the map's count. This test precedes the one for 0,
    // so a count of 1 would step to -1; the content check below demands at least 2.
    if (indexMove >= last) {
        reverse = true;
        step = -1;
    } else if (indexMove == 0) {
        reverse = false;
        step = 1;
    } else {
        step = reverse ? -1 : 1;
    }
    const int next = indexMove + step;
    // Look the point up before changing anything, so a short path set leaves the state whole.
    Transform* point = engine::At(engine::At(pointMoves, indexCountMove, "pointMoves").point, next, "point").get();
    reverseMove = reverse;
    indexMove = next;
    SetTarget(point);
    // Holds the run until the next ChangeTarget, which sets canMove again if the new point is at
    // least kLevelX away in X.
    canMove = false;
}

// Jumps to the start of the set that was current before the increment: the first call raises
// indexCountMove from 0 to 1 and uses pointMoves[0]. The agent and the setter go off before the
// position is written, so that path movement does not act during the jump and the wait.
void EnemyController::SetPosEnemy() {
    indexMove = 0;
    indexCountMove += 1;
    if (engine::PathAgent* agent = pathAgent.get()) agent->SetEnabled(false);
    if (engine::DestinationSetter* dest = destinationSetter.get()) dest->SetEnabled(false);
    const PointMove& set = engine::At(pointMoves, indexCountMove - 1, "pointMoves");
    if (Transform* start = engine::At(set.point, 0, "point").get()) transform()->SetPosition(start->position());
    StartRoutine(IeWaitMovePath(), "IeWaitMovePath");
}

engine::Routine EnemyController::IeWaitMovePath() {
    // Tells OnDisable that the second half of the relocation is still owed.
    pathWaitPending_ = true;
    co_await WaitForSeconds(0.5);
    MoveOnPath();
}

void EnemyController::OnDisable() {
    // A loss during the half-second wait would leave the monster standing for good.
    if (pathWaitPending_ && !gameObject()->isDestroyPending()) MoveOnPath();
}

// Needs indexCountMove to be at least 1, which SetPosEnemy ensures. It clears the pending flag
// first, so the work is not repeated, and it turns a monster of any mode into a patrolling one.
void EnemyController::MoveOnPath() {
    pathWaitPending_ = false;
    if (engine::PathAgent* agent = pathAgent.get()) agent->SetEnabled(true);
    if (engine::DestinationSetter* dest = destinationSetter.get()) dest->SetEnabled(true);
    monsterName = MonsterName::MOVE2POINT;
    canMove = true;
    const PointMove& set = engine::At(pointMoves, indexCountMove - 1, "pointMoves");
    SetTarget(engine::At(set.point, indexMove, "point").get());
}

// Without a game controller the flags and the player's speed are left alone, but the scene and the
// lose step still run.
void EnemyController::KillEndGame() {
    GameController* gc = GameController::ins.get();
    if (gc) gc->loseGame = true;
    if (PopupManager* popups = PopupManager::ins.get())
        if (ItemRewardsPopup* rewards = popups->itemRewardsPopup.get()) rewards->Show(false);
    if (engine::GameObject* cam = camEnemy.get()) cam->SetActive(true);
    if (engine::PathAgent* agent = pathAgent.get()) agent->SetEnabled(false);
    if (engine::DestinationSetter* dest = destinationSetter.get()) dest->SetEnabled(false);
    if (gc) {
        gc->inGame = false;
        if (PlayerMovement* pm = gc->playerMovement.get()) pm->speed = 0;
    }
    SetRun(false);
    StartRoutine(IeEndGame(), "IeEndGame");
    movePlayer = false;
    isEndGame = true;
    StartKillSounds();
}

// The choice depends on mode as well as type: birds that stand still start no cries, and Thudra is
// handled only when standing still, where its door sound is stopped.
void EnemyController::StartKillSounds() {
    const MonsterType type = monsterType;
    switch (monsterName) {
    case MonsterName::MOVE2POINT:
    case MonsterName::CHASE:
        if (type == MonsterType::BIRDS) StartRoutine(IeSoundBirdsKill(), "IeSoundBirdsKill");
        else if (type == MonsterType::REDMONSTER) StartRoutine(IeSoundRedMonster(), "IeSoundRedMonster");
        else if (type == MonsterType::BLUEMONSTER) StartRoutine(IeSoundBlueMonster(), "IeSoundBlueMonster");
        // The grisk cries only when it chases; a patrolling grisk kills silently.
        else if (type == MonsterType::GRISK && monsterName == MonsterName::CHASE)
            StartRoutine(IeSoundGriskKill(), "IeSoundGriskKill");
        break;
    case MonsterName::STANDSTILL:
        if (type == MonsterType::THUDRA) {
            LogOnceEvent(Prefs::FB_LOSE_THUDRA_MAP1);
            StopNamedSound(PreConsts::AUDIO_IMPACTDOORTHUDRA);
        }
        break;
    case MonsterName::NONE: break;
    }
}

// Every type ends in LoseStep; only the delay differs: birds 3.5 s, red 4 s, blue 3 s, Thudra 3 s,
// Grisk 2 s, and none for NONE. The kill sounds run beside it and must fit within these times.
engine::Routine EnemyController::IeEndGame() {
    if (CameraShake* shake = cameraShake.get()) shake->ShakeCamera();
    switch (monsterType) {
    case MonsterType::BIRDS:
        PlayState(PreConsts::ANIM_ATTACK);
        co_await WaitForSeconds(2);
        PlayState(PreConsts::ANIM_KILL);
        co_await WaitForSeconds(1.5);
        break;
    case MonsterType::REDMONSTER:
        PlayState(PreConsts::ANIM_ATTACK);
        co_await WaitForSeconds(3);
        PlayState(PreConsts::ANIM_KILL);
        co_await WaitForSeconds(1);
        PlayState(PreConsts::ANIM_RUN);
        break;
    case MonsterType::BLUEMONSTER:
        PlayState(PreConsts::ANIM_ATTACK);
        co_await WaitForSeconds(2);
        PlayState(PreConsts::ANIM_KILL);
        co_await WaitForSeconds(1);
        break;
    case MonsterType::THUDRA:
        co_await WaitForSeconds(1);
        PlayState(PreConsts::ANIM_ATTACK);
        co_await WaitForSeconds(2);
        break;
    case MonsterType::GRISK:
        if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->SetEnabled(false);
        PlayState(PreConsts::ANIM_ATTACK);
        co_await WaitForSeconds(2);
        break;
    case MonsterType::NONE: break;
    }
    LoseStep();
}

// The scene objects are hidden first, because nothing placed after LoseChapter can count on this
// routine still running.
void EnemyController::LoseStep() {
    MapController* map = CurrentMapController();
    HideMapSceneObjects(map);
    // The map holds this monster, so its routines end here.
    LoseChapter(map);
}

// Five cries, at 0.2, 1.0, 1.2, 1.4 and 1.6 s, inside the 3.5 s scene.
engine::Routine EnemyController::IeSoundBirdsKill() {
    co_await WaitForSeconds(0.2);
    PlayNamedSound(PreConsts::AUDIO_BIRDSKILL);
    co_await WaitForSeconds(0.8);
    PlayNamedSound(PreConsts::AUDIO_BIRDSKILL);
    for (int i = 0; i < 3; ++i) {
        co_await WaitForSeconds(0.2);
        PlayNamedSound(PreConsts::AUDIO_BIRDSKILL);
    }
}

// One opening sound at 0 s, then three hits at 1.0, 1.3 and 1.6 s.
engine::Routine EnemyController::IeSoundRedMonster() {
    PlayNamedSound(PreConsts::AUDIO_BEFOREKILLMAP3);
    co_await WaitForSeconds(1);
    PlayNamedSound(PreConsts::AUDIO_BLUEKILL);
    co_await WaitForSeconds(0.3);
    PlayNamedSound(PreConsts::AUDIO_BLUEKILL);
    co_await WaitForSeconds(0.3);
    PlayNamedSound(PreConsts::AUDIO_BLUEKILL);
}

engine::Routine EnemyController::IeSoundBlueMonster() {
    co_await WaitForSeconds(0.2);
    PlayNamedSound(PreConsts::AUDIO_BLUEKILL);
    co_await WaitForSeconds(0.8);
    PlayNamedSound(PreConsts::AUDIO_BLUEKILL);
    co_await WaitForSeconds(0.4);
    PlayNamedSound(PreConsts::AUDIO_BLUEKILL);
}

engine::Routine EnemyController::IeSoundGriskKill() {
    PlayNamedSound(PreConsts::AUDIO_GRISKKILL);
    co_await WaitForSeconds(1);
}

// The patrol indexes path sets by the map's pointMoveAI count; the data must hold up to it.
SH_REGISTER_CONTENT_CHECK("monster path sets", [](engine::ContentCheckContext& ctx) {
    MapController* map = ctx.root()->GetComponentInChildren<MapController>(true);
    for (EnemyController* monster : ctx.root()->GetComponentsInChildren<EnemyController>(true)) {
        // Unset points are reported for every mode, since SetPosEnemy can make any monster follow
        // its path sets.
        for (size_t s = 0; s < monster->pointMoves.size(); ++s)
            for (size_t p = 0; p < monster->pointMoves[s].point.size(); ++p)
                if (!monster->pointMoves[s].point[p])
                    ctx.Report(*monster, "pointMoves[" + std::to_string(s) + "].point[" + std::to_string(p) +
                                             "] is not set");
        if (monster->monsterName != MonsterName::MOVE2POINT) continue;
        if (monster->pointMoves.empty() || monster->pointMoves[0].point.empty()) {
            ctx.Report(*monster, "a patrolling monster needs a first path set with at least one point");
            continue;
        }
        // AdvancePatrol does nothing without a map, so there is no count to check against.
        if (!map) continue;
        const size_t turns = map->pointMoveAI.size();
        if (turns < 2) {
            ctx.Report(*monster, "a patrol turns at the map's pointMoveAI count, which must be at least 2");
            continue;
        }
        // With 4 entries the patrol reaches index 3, so a set of 3 points would fail there. Later
        // sets count too, because indexCountMove moves on to them.
        for (size_t s = 0; s < monster->pointMoves.size(); ++s)
            if (monster->pointMoves[s].point.size() < turns)
                ctx.Report(*monster, "pointMoves[" + std::to_string(s) + "] holds fewer points than the map's " +
                                         std::to_string(turns) + " pointMoveAI entries");
    }
});

}  // namespace game

// These methods can be reached by their registered names, so keep the strings when renaming the
// functions.
SH_REGISTER_COMPONENT(game::EnemyController, .Method("SetTargetStarGame", &game::EnemyController::SetTargetStarGame)
                                                 .Method("SetPosEnemy", &game::EnemyController::SetPosEnemy)
                                                 .Method("KillEndGame", &game::EnemyController::KillEndGame));
