#pragma once
// The Bullet collision world of one World: it mirrors every enabled collider and rigid body,
// steps once per fixed step (a Physics phase hook), and dispatches trigger and contact
// callbacks. Bullet types stay behind Impl.
//
// One step (Simulate):
//   1. sync: re-read moved transforms (own or a parent's pose) and changed collider fields;
//      a static collider is compared with what it was and left alone when nothing changed
//   2. one Bullet step of the fixed time
//   3. dynamic rigid bodies write their pose back to their transforms
//   4. callbacks, each through World::Guard, to active and enabled components only:
//      OnTriggerExit, then OnTriggerEnter, then OnTriggerStay, then OnCollisionEnter
//
// Triggers report solid colliders that belong to a moving body (MovingBody.h); the trigger's
// object and the other collider's object (and each side's body object) receive the callbacks.
// Stay comes once per step from the step after the enter. A collider that leaves (disabled,
// deactivated, destroyed) ends its pairs at once, so the next step reports their exits and a
// re-enabled trigger that still overlaps reports a fresh enter.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/World.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;

class PhysicsWorld : public WorldService {
public:
    /// Physics phase hooks with a lower order (path agents) run before the simulation.
    static constexpr int kHookOrder = 1000;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Acceleration of dynamic rigid bodies that use gravity; (0, -9.81, 0) unless set.
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);

    /// Brings the simulation up to date with transforms and collider fields changed since the
    /// last sync. Queries and the character mover call it themselves.
    void SyncTransforms();
    /// One fixed step of dt seconds, callbacks included (the phase hook calls it).
    void Simulate(float dt);

    /// The nearest solid collider on the ray within maxDistance on a layer of layerMask.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                 RaycastHit* hit);
    /// Every solid collider on the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int32_t layerMask);
    /// True when a sphere overlaps or touches any solid collider on a layer of layerMask.
    bool CheckSphere(const glm::vec3& position, float radius, int32_t layerMask);
    /// The solid colliders that a sphere overlaps or touches, in no particular order.
    std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int32_t layerMask);

    /// Static colliders are re-read only when told: a watched transform up their chain changed
    /// (queued by Transform itself) or Collider::Changed was called. false re-reads each of them
    /// every sync (kept so benchmarks can show what skipping them saves).
    static inline bool skipUnchangedStatics = true;

    /// Bullet objects in the simulation (tests and benchmarks).
    size_t bodyCount() const;
    /// Whether the collider currently has its own Bullet object (false while refused, disabled,
    /// or when it is the shape of a dynamic rigid body).
    bool HasBody(const Collider& c) const;
    /// How many syncs re-read the collider (tests and benchmarks): an untouched static one is
    /// not re-read once it is in the simulation.
    uint64_t SyncCount(const Collider& c) const;
    /// The collider's bounds as the simulation holds them now, without a sync (tests); false
    /// when it has no body of its own.
    bool BodyBounds(const Collider& c, glm::vec3* lo, glm::vec3* hi) const;

    // --- for the physics components ---
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    /// A field of the collider (or its object's layer) was changed in place.
    void ColliderChanged(const Collider& c);
    void AddRigidbody(Rigidbody* rb);
    void RemoveRigidbody(Rigidbody* rb);
    /// The simulated velocity of a dynamic body; false when it has none in the simulation.
    bool GetBodyVelocity(const Rigidbody& rb, glm::vec3* velocity) const;
    /// Sets a dynamic body's velocity; false when it has none in the simulation yet.
    bool SetBodyVelocity(const Rigidbody& rb, const glm::vec3& velocity);

    /// Where a character's capsule, swept from one centre to another, first meets a solid.
    struct SweepHit {
        float fraction = 1;     // of the way from `from` to `to`
        glm::vec3 normal{0};    // of the surface, facing the capsule
        glm::vec3 point{0};
    };
    /// Sweeps the character's capsule; false when the way is clear.
    bool SweepCharacter(const CharacterController& cc, const glm::vec3& from, const glm::vec3& to, SweepHit* hit);
    /// A capsule centre near `center` where the character overlaps no solid (a few pushes along
    /// the contact normals; the result may still touch).
    glm::vec3 ResolveCharacterPenetration(const CharacterController& cc, const glm::vec3& center);
    /// Tells the world the character's transform was just moved, so rays see it at once.
    void CharacterMoved(const CharacterController& cc);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    World& world_;
    int hookId_ = 0;
};

}  // namespace engine
