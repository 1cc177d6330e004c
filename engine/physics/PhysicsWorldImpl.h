#pragma once
// The private half of PhysicsWorld, shared by its four source files: the bodies (entries,
// slots, sync of one collider or rigid body), the step (PhysicsWorld.cpp: the sync pass, Bullet
// step and write-back), the events (trigger and contact pairs and their dispatch) and the
// queries (rays, spheres, the character's sweeps). Only those files include it.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Transform;

namespace physicsworld {
// Bullet collision groups by role. Static geometry pairs only with dynamic bodies, kinematic
// bodies only with dynamic bodies and triggers, triggers only with moving bodies: a
// narrowphase pair exists only where someone listens or something responds.
constexpr int kStaticGroup = 1;
constexpr int kKinematicGroup = 2;
constexpr int kDynamicGroup = 4;
constexpr int kTriggerGroup = 8;
constexpr int kSolidGroups = kStaticGroup | kKinematicGroup | kDynamicGroup;
// Manifold points this close count as touching for contacts.
constexpr float kTouchDistance = 0.01f;
// Rays asked to go on forever stop here (units are metres).
constexpr float kFarDistance = 1.0e5f;

enum class Role : uint8_t { None, Static, Kinematic, Dynamic, Trigger };

inline uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }

inline btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// Changes when the transform or any parent changes its local pose (pose) or when the parent
// chain itself changes (chain).
void ChainStamp(const Transform& t, uint64_t* pose, uint64_t* chain);

// One Bullet object and what it stands for.
struct Entry {
    Handle collider;  // the collider it stands for (null: a rigid body without a collider)
    Handle go;        // the object the shape sits on
    Handle owner;     // object of the moving body it belongs to; null for static geometry
    Role role = Role::None;
    int layer = 0;
    ColliderShape shape;
    glm::vec3 center{0};
    glm::vec3 scale{1};
    uint64_t poseStamp = 0;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> body;
};

inline Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }
inline Entry* EntryOf(const btBroadphaseProxy* p) { return EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject)); }

struct ColliderSlot {
    Handle handle;
    Collider* collider = nullptr;  // valid while the handle resolves to it
    bool isCharacter = false;
    Role role = Role::None;
    Handle owner;
    uint64_t chain = 0;
    bool triggerSeen = false;
    bool refused = false;
    uint64_t syncs = 0;  // times brought up to date (tests and benchmarks)
    std::unique_ptr<Entry> entry;
};

struct BodySlot {
    Handle handle;
    Rigidbody* rigidbody = nullptr;  // valid while the handle resolves to it
    bool dynamic = false;
    bool kinematicSeen = false;
    Handle primary;  // the collider whose shape the body uses
    uint64_t chain = 0;
    std::unique_ptr<Entry> entry;
    // Settings last applied to the Bullet body.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = false, freezeRotation = false;
    glm::vec3 gravity{0};
};


// Filters broadphase pairs: the role groups, the layer matrix, and never two parts of one body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        Entry* ea = EntryOf(a);
        Entry* eb = EntryOf(b);
        if (!ea || !eb) return true;
        if (!ea->owner.IsNull() && ea->owner == eb->owner) return false;
        return !LayerTable::Get().GetIgnoreLayerCollision(ea->layer, eb->layer);
    }
};

// What the character's sweeps and pushes collide with: solids, not its own body, not a
// layer its layer ignores.
struct CharacterFilter {
    const btCollisionObject* self = nullptr;
    Handle owner;
    int layer = 0;
    bool Accepts(const btBroadphaseProxy* proxy) const {
        if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return false;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        Entry* e = EntryOf(obj);
        if (!e || e->collider.IsNull()) return false;
        if (!owner.IsNull() && e->owner == owner) return false;
        return !LayerTable::Get().GetIgnoreLayerCollision(layer, e->layer);
    }
};

struct Side {
    Handle collider, go, owner;
};
struct TriggerPair {
    Side trigger, other;
    bool operator<(const TriggerPair& o) const {
        uint64_t a = Key(trigger.collider), b = Key(o.trigger.collider);
        return a != b ? a < b : Key(other.collider) < Key(o.other.collider);
    }
    bool Same(const TriggerPair& o) const { return trigger.collider == o.trigger.collider && other.collider == o.other.collider; }
};
struct ContactPair {
    Side a, b;
    glm::vec3 velocityA{0}, velocityB{0};
    std::vector<ContactPoint> contactsForA;
    std::pair<uint64_t, uint64_t> key() const { return {Key(a.collider), Key(b.collider)}; }
};

enum class EventKind { Exit, Enter, Stay };

// Dispatch's working lists, kept between steps so the steady frame does not allocate.
struct DispatchScratch {
    std::vector<TriggerPair> now, enters, stays;
    std::vector<std::pair<EventKind, TriggerPair>> events;
    std::vector<ContactPair> contacts;
    std::vector<const ContactPair*> contactEnters;
    std::vector<std::pair<uint64_t, uint64_t>> keys;
};

}  // namespace physicsworld

struct PhysicsWorld::Impl {
    using Entry = physicsworld::Entry;
    using ColliderSlot = physicsworld::ColliderSlot;
    using BodySlot = physicsworld::BodySlot;
    using Side = physicsworld::Side;
    using TriggerPair = physicsworld::TriggerPair;
    using ContactPair = physicsworld::ContactPair;
    using EventKind = physicsworld::EventKind;
    using CharacterFilter = physicsworld::CharacterFilter;

    explicit Impl(World& w);
    ~Impl();

    World& world;
    btGhostPairCallback ghostCallback;
    physicsworld::PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    btSphereShape querySphere{1};
    btCollisionObject queryObject;
    btManifoldArray manifolds;
    glm::vec3 gravity{0, -9.81f, 0};

    std::map<uint64_t, ColliderSlot> colliders;
    std::map<uint64_t, BodySlot> bodies;
    bool structureDirty = true;
    // The colliders split for the steady sync: those that move or may (checked every sync) and
    // the static ones (static geometry, triggers on no moving body), re-read only when told.
    // Every transform up a static collider's chain is watched (World::TransformWatch);
    // watchRanges maps each to its run of watchedSlots. Stale while slotsDirty.
    std::vector<ColliderSlot*> movingSlots;
    std::vector<ColliderSlot*> staticSlots;
    std::vector<ColliderSlot*> triggerSlots;  // every trigger, moving or not, in handle order
    std::vector<ColliderSlot*> watchedSlots;
    std::unordered_map<const Transform*, std::pair<uint32_t, uint32_t>> watchRanges;
    // Colliders whose fields were changed in place (Collider::Changed), by key.
    std::vector<uint64_t> changedColliders;
    bool slotsDirty = true;
    uint64_t movingEpoch = ~0ull;
    uint64_t matrixVersion = 0;
    std::vector<TriggerPair> triggerPairs;  // overlapping at the last step, sorted
    std::vector<TriggerPair> pendingExits;  // ended because one side left the simulation
    std::vector<std::pair<uint64_t, uint64_t>> contactPairs;  // touching at the last step, sorted
    size_t objectCount = 0;
    physicsworld::DispatchScratch scratch;
    bool dispatching = false;

    // ---- bodies (PhysicsBodies.cpp)
    void AddToWorld(Entry& e, int group, int mask);
    void Drop(std::unique_ptr<Entry>& e);
    static btTransform PoseOf(const Collider& c);
    void Place(Entry& e, const btTransform& pose, bool teleport);
    std::unique_ptr<Entry> BuildColliderEntry(const Collider& c, const ColliderSlot& s, const ColliderShape& shape,
                                              const glm::vec3& scale, uint64_t poseStamp);
    std::unique_ptr<Entry> BuildBodyEntry(const Rigidbody& rb, const Collider* primary, const ColliderShape& shape,
                                          const glm::vec3& scale, uint64_t poseStamp, const glm::vec3& velocity);
    void ApplyBodySettings(BodySlot& b, const Rigidbody& rb);
    void DropBody(BodySlot& b);
    static void FindOwner(const Collider& c, Handle* owner);
    Collider* ResolveCollider(Handle h) const;
    // The slot's component while it is alive (no cast: the pointer was stored on registration).
    Collider* Live(const ColliderSlot& s) const;
    Rigidbody* Live(const BodySlot& b) const;
    void ResolveStructure();
    void UpdateCollider(ColliderSlot& s);
    void UpdateBody(BodySlot& b);

    // ---- the step (PhysicsWorld.cpp)
    void Sync();
    void SyncColliders();
    void SortSlots();
    void SyncChanged();
    void WriteBack();

    // ---- events (PhysicsEvents.cpp)
    bool Overlapping(btCollisionObject* a, btCollisionObject* b);
    static glm::vec3 VelocityOf(const btCollisionObject* o);
    void GatherTriggerPairs(std::vector<TriggerPair>& now);
    void GatherContacts(std::vector<ContactPair>& out, size_t& count);
    Collider* LiveCollider(Handle h) const;
    template <class Still, class Fn>
    void Deliver(const Side& side, const char* what, const Still& still, const Fn& fn);
    void DeliverTriggerEvent(EventKind kind, const TriggerPair& p);
    void DeliverCollision(const ContactPair& p);
    void Dispatch();
    void EndPairsOf(Handle collider);

    // ---- the character's queries (PhysicsQueries.cpp)
    const Entry* CharacterEntry(const CharacterController& cc) const;
    CharacterFilter FilterFor(const CharacterController& cc, const Entry& e) const;
};

}  // namespace engine
