#pragma once
// A path-following monster: every physics step it picks its destination by its movement mode
// (patrol, chase, stand still), tests whether it has caught the player, and runs the kill
// sequence that ends in the lose screen. Others steer it through pathAgent, destinationSetter
// and the public fields below.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"

namespace game {

class CameraShake;

/// Movement mode: how the monster steers and when it kills.
SH_ENUM(MonsterName, MOVE2POINT, CHASE, STANDSTILL, NONE)
/// Monster kind: picks the kill animation timing and the kill sounds.
SH_ENUM(MonsterType, BIRDS, REDMONSTER, BLUEMONSTER, THUDRA, GRISK, NONE)

/// One path set: the scene positions a patrol walks, in walking order.
struct PointMove {
    /// Scene positions in walking order.
    std::vector<engine::Ref<engine::Transform>> point;
    void Reflect(engine::Reflector& r) { r("point", point); }
};

/// A monster that walks by the path agent and kills the player it catches.
class EnemyController : public engine::Component {
    SH_COMPONENT(EnemyController)
public:
    /// Within this distance of its target a patrol moves on to its next point.
    static constexpr float kPatrolReach = 2.0f;
    /// A patrolling monster takes the player as its target within this distance.
    static constexpr float kChaseDistance = 10.0f;
    /// The player is caught within this distance.
    static constexpr float kKillDistance = 5.0f;
    /// A stand-still monster attacks once this close to its destination.
    static constexpr float kStandReach = 0.2f;
    /// World-X difference under which the monster counts as level with its target.
    static constexpr float kLevelX = 0.1f;

    /// Holds the target the agent walks to.
    engine::Ref<engine::DestinationSetter> destinationSetter;
    /// Shaken at the start of a kill.
    engine::Ref<CameraShake> cameraShake;
    /// The agent; its canMove switch lets it walk.
    engine::Ref<engine::PathAgent> pathAgent;
    /// Not read here: the large monster's script sends the monster to its first entry.
    std::vector<engine::Ref<engine::Transform>> pointMove;
    /// The path sets; indexCountMove picks the one patrolled.
    std::vector<PointMove> pointMoves;
    /// Movement mode.
    MonsterName monsterName = MonsterName::MOVE2POINT;
    /// Kind: kill timing and sounds.
    MonsterType monsterType = MonsterType::BIRDS;
    /// Bool "Run"; states "Attack", "Kill", "Run".
    engine::Ref<engine::Animator> anim;
    /// The kill-view camera; active only from a kill on.
    engine::Ref<engine::GameObject> camEnemy;
    /// Current point within the current path set.
    int indexMove = 0;
    /// The monster should run towards its destination.
    bool canMove = false;
    /// The patrol walks towards index 0.
    bool reverseMove = false;
    /// While true a patrolling monster neither patrols, chases nor kills.
    bool movePlayer = false;
    /// Set by a kill (or by the lift): no further kill test passes.
    bool isEndGame = false;
    /// Which path set is patrolled: the relocations since the monster became active.
    int indexCountMove = 0;

    void Reflect(engine::Reflector& r) override;
    /// Every activation: fresh patrol indices and kill latch, kill camera off, agent on.
    void OnEnable() override;
    /// A path wait that a loss cut short still sets the monster on its new path.
    void OnDisable() override;
    /// Once in the component's lifetime: the first destination.
    void Start() override;
    /// One physics step: steering, kill test, run animation.
    void FixedUpdate() override;

    /// Sets the first destination by mode (patrol point, player, own position).
    void SetTargetStarGame();
    /// Steering and kill test of one physics step.
    void ChangeTarget();
    /// Moves the monster to the start of its next path set and sets it patrolling after 0.5 s.
    void SetPosEnemy();
    /// Starts the kill: lose flags, kill camera, the sequence and the kill sounds.
    void KillEndGame();

    /// Waits 0.5 s, then re-arms the agent and aims at the new path set's current point.
    engine::Routine IeWaitMovePath();
    /// Shakes the camera, plays the kill by kind, then the lose step.
    engine::Routine IeEndGame();
    /// Five bird cries in 1.6 s.
    engine::Routine IeSoundBirdsKill();
    /// The red monster's warning, then three blows.
    engine::Routine IeSoundRedMonster();
    /// Three blows of the blue monster.
    engine::Routine IeSoundBlueMonster();
    /// The grisk's cry; ends 1 s later.
    engine::Routine IeSoundGriskKill();

private:
    engine::Transform* Target() const;
    void SetTarget(engine::Transform* t);
    void SetRun(bool run);
    void PlayState(const char* state);
    void AdvancePatrol();
    void StartKillSounds();
    void LoseStep();
    void MoveOnPath();
    bool pathWaitPending_ = false;
};

}  // namespace game
