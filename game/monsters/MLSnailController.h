#pragma once
// The snail: it alternates an eyes phase (standing still, eyes to the sides) with a move phase
// (crawling and watching). A player who moves sideways or leaves the ground inside its watch
// volume during a move phase is caught and the snail's own kill sequence ends the chapter.
// The corridor's BoxCheckSnail volumes start and stop the cycle.
#include "engine/anim/Animator.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Component.h"

namespace game {

class CameraShake;
class PlayerMovement;

/// A monster that may only be passed while its eyes look aside; it kills a player who moves while it watches.
class MLSnailController : public engine::Component {
    SH_COMPONENT(MLSnailController)
public:
    /// Within this distance of its target the snail counts as arrived.
    static constexpr float kArrivalDistance = 1.0f;
    /// Length of one move or eyes step.
    static constexpr float kStepSeconds = 1.0f;
    /// Into each move step, the moment the watch volume is switched on.
    static constexpr float kWatchDelay = 0.7f;
    /// From the catch to the lunge.
    static constexpr float kLungeDelay = 1.5f;
    /// From the lunge to the attack animation and sound.
    static constexpr float kAttackDelay = 0.5f;
    /// Length of the lunge towards the player.
    static constexpr float kLungeSeconds = 1.0f;
    /// The lunge stops this far short of the player along Z.
    static constexpr float kLungeShortZ = 2.0f;
    /// Length of the fade to black before the lose screen.
    static constexpr float kFadeSeconds = 1.0f;

    /// Holds the target the agent walks to.
    engine::Ref<engine::DestinationSetter> destinationSetter;
    /// The agent; its canMove switch lets the snail walk.
    engine::Ref<engine::PathAgent> pathAgent;
    /// Bools "Run" and "RotationEyes"; state "Attack".
    engine::Ref<engine::Animator> anim;
    /// Not read by the snail.
    engine::Ref<CameraShake> cameraShake;
    /// Not read by the snail.
    engine::Ref<engine::GameObject> camSnail;
    /// The watch volume: while enabled and the player stays inside, the kill test runs.
    engine::Ref<engine::BoxCollider> boxColliderSnail;
    /// The snail's solid body; turned into a trigger for the kill lunge.
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    /// First destination.
    engine::Ref<engine::Transform> targetFirst;
    /// Second and last destination.
    engine::Ref<engine::Transform> targetFinal;
    /// Seconds of one move phase.
    float timeMove = 5.0f;
    /// Seconds of one eyes phase.
    float timeRotationEyes = 3.0f;
    /// The destination is now targetFinal.
    bool checkTargetFinal = false;
    /// The snail has reached targetFirst; the watch volume is never enabled again.
    bool checkEndSnail = false;

    void Reflect(engine::Reflector& r) override;
    /// Every activation: aims at targetFirst, makes the body solid and goes idle.
    void OnEnable() override;
    /// Every frame: the arrival test.
    void Update() override;
    /// Every physics step with another volume inside: the kill test.
    void OnTriggerStay(engine::Collider& other) override;

    /// Stops every routine, switches the watch volume and the agent off, silences the step sound and the run/eyes bools.
    void IdleSnail();
    /// Starts a cycle that begins with a move phase.
    void MoveSnail();
    /// Starts a cycle that begins with an eyes phase.
    void IdleAndMoveSnail();
    /// Like IdleSnail, and silences the snail's voice: the snail stops to kill.
    void AttackSnail();
    /// Plays state "Attack" and sound "SnailKill".
    void AnimAndSoundKill();

    /// Move phase, eyes phase, then again; never ends by itself.
    engine::Routine IeMoveSnail();
    /// Eyes phase, move phase, then again; never ends by itself.
    engine::Routine IeIdleAndMoveSnail();
    /// Freezes the input, lunges at the player, fades to black and shows the lose screen.
    engine::Routine IeEndGame();

    /// The arrival test of one frame.
    void CheckArrival();
    /// The kill test for one player volume inside a watch volume.
    void CheckKill(engine::Collider& other);
    /// True from a catch until the snail is next activated.
    bool isKilling() const { return killing_; }

private:
    engine::Routine MovePhase(float& tMove);
    engine::Routine EyesPhase(float& tRotationEyes, bool runDuringEyes);
    void SetWatch(bool on);
    void SetCanMove(bool on);
    void SetBool(const char* name, bool value);
    // Ends the walk cycle: watch off, agent stopped, step sound and walk animations off.
    void StopCycle();
    engine::Transform* Target() const;
    void SetTarget(engine::Transform* t);
    void FadeToLose();
    void FinishLose();

    bool killing_ = false;
    engine::Ref<PlayerMovement> caught_;
};

}  // namespace game
