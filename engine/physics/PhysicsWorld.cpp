/*
 * Mirrors the scene's colliders and rigid bodies into a Bullet world and carries the results back.
 * Add and Remove calls only register slots and mark the structure dirty; Sync later decides the
 * role of each collider, then builds, moves or drops Bullet objects by comparing stamps. Simulate
 * runs Sync, one Bullet step, WriteBack of dynamic poses, then Dispatch of trigger and collision
 * callbacks, in that order. Ray and sphere queries run Sync first, while the character sweeps use
 * the state of the last one. Handles, not pointers, identify the parties of an event, since
 * callbacks may destroy them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "engine/base/Debug.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Bullet collision groups by role. Static geometry pairs only with dynamic bodies, kinematic
// bodies only with dynamic bodies and triggers, triggers only with moving bodies: a
// narrowphase pair exists only where someone listens or something responds.
constexpr int kStaticGroup = 1;
constexpr int kKinematicGroup = 2;
constexpr int kDynamicGroup = 4;
constexpr int kTriggerGroup = 8;
// Triggers are left out, which is how rays, sphere queries and character sweeps pass through them.
constexpr int kSolidGroups = kStaticGroup | kKinematicGroup | kDynamicGroup;
// Manifold points this close count as touching for contacts.
constexpr float kTouchDistance = 0.01f;
// Rays asked to go on forever stop here (units are metres).
constexpr float kFarDistance = 1.0e5f;

// None marks a collider that gets no Bullet object of its own because a dynamic body already uses
// its shape. Dynamic is given to body entries, not to collider slots.
enum class Role : uint8_t { None, Static, Kinematic, Dynamic, Trigger };

// Index in the upper half, generation in the lower, so a reused index with a new generation gives
// a different key. The slot maps and the sorted pair lists order by this value.
uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// glm's constructor takes w first while Bullet's takes it last, so the order differs between the
// two conversions.
glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// Changes when the transform or any parent changes its local pose (pose) or when the parent
// chain itself changes (chain).
void ChainStamp(const Transform& t, uint64_t* pose, uint64_t* chain) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t p = 1469598103934665603ull, c = p;
    // Walks from the transform up to the root and mixes in each address, and for pose also each
    // version. A moved parent therefore changes a child's pose stamp but not its chain stamp,
    // while a new parent changes both.
    for (const Transform* x = &t; x; x = x->parent()) {
        auto addr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(x));
        p = ((p ^ x->version()) * kPrime ^ addr) * kPrime;
        c = (c ^ addr) * kPrime;
    }
    *pose = p;
    *chain = c;
}

// Decides whether MakeShape may be given this shape. Zero, negative, tiny, infinite and NaN sizes
// are refused, since Bullet cannot compute sensible boxes or inertia from them. For a sphere only
// dims.x is read, for a capsule dims.x and dims.y.
bool Usable(const ColliderShape& s) {
    auto ok = [](float v) { return std::isfinite(v) && v > 1e-6f; };
    switch (s.type) {
        case ColliderShape::Type::Box: return ok(s.dims.x) && ok(s.dims.y) && ok(s.dims.z);
        case ColliderShape::Type::Sphere: return ok(s.dims.x);
        case ColliderShape::Type::Capsule: return ok(s.dims.x) && ok(s.dims.y) && s.axis >= 0 && s.axis <= 2;
    }
    return false;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    switch (s.type) {
        // btBoxShape keeps its outer extents and thins its margin for thin boxes by itself.
        case ColliderShape::Type::Box: return std::make_unique<btBoxShape>(Bt(s.dims));
        case ColliderShape::Type::Sphere: return std::make_unique<btSphereShape>(s.dims.x);
        case ColliderShape::Type::Capsule: {
            float r = s.dims.x;
            // dims.y is the full height including both caps, while Bullet wants only the distance
            // between the cap centres. Radius 0.5 and height 2 give 1. Height 1 gives 0, so the
            // capsule becomes a plain sphere, as does one that is shorter than its own caps.
            float cylinder = s.dims.y - 2 * r;
            if (cylinder <= 1e-5f) return std::make_unique<btSphereShape>(r);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

// One Bullet object and what it stands for.
struct Entry {
    // A null handle also hides the entry from queries, contacts and trigger reports, which all
    // test it.
    Handle collider;  // the collider it stands for (null: a rigid body without a collider)
    Handle go;        // the object the shape sits on
    // Two entries with the same owner are parts of one moving body and do not pair with each
    // other.
    Handle owner;     // object of the moving body it belongs to; null for static geometry
    Role role = Role::None;
    int layer = 0;
    ColliderShape shape;
    glm::vec3 center{0};
    glm::vec3 scale{1};
    // ChainStamp pose value that the Bullet pose was last matched to. Sync moves the object only
    // when the current stamp differs.
    uint64_t poseStamp = 0;
    std::unique_ptr<btCollisionShape> btShape;
    // Holds a raw pointer to btShape. Members are destroyed in reverse order, so being declared
    // after the shape makes the body go first.
    std::unique_ptr<btCollisionObject> body;
};

// The user pointer is set before an object enters the world, and the Entry lives on the heap, so
// it stays put while slots move. Objects without an entry, such as the query probes, give nullptr.
Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }
Entry* EntryOf(const btBroadphaseProxy* p) { return EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject)); }

struct ColliderSlot {
    Handle handle;
    Collider* collider = nullptr;  // valid while the handle resolves to it
    bool isCharacter = false;
    Role role = Role::None;
    Handle owner;
    uint64_t chain = 0;
    // The isTrigger value that the current role was based on. UpdateCollider compares it with the
    // live one to notice a switch.
    bool triggerSeen = false;
    // Set once an unusable shape has been logged, so that the error does not repeat on each Sync.
    // It clears when a usable shape is built.
    bool refused = false;
    std::unique_ptr<Entry> entry;
};

struct BodySlot {
    Handle handle;
    Rigidbody* rigidbody = nullptr;  // valid while the handle resolves to it
    bool dynamic = false;
    bool kinematicSeen = false;
    // Null when the object has no suitable collider; the body then falls and moves but touches
    // nothing.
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
    // Both sides must accept each other. Kinematic (2) against trigger (8) passes, as 2 is in the
    // trigger's mask 6 and 8 is in the kinematic mask 12. Static against trigger fails, as the
    // static mask is 4. Bullet asks when a pair is created, not at each step, so a matrix change
    // needs the proxies refreshed.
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
    // The character's own object in the world. A sweep starts inside it, so without this test it
    // would block itself at once.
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

bool InMask(int32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> static_cast<unsigned>(layer)) & 1u);
}

// Solid colliders on a layer of the mask.
bool QueryAccepts(const btBroadphaseProxy* proxy, int32_t mask) {
    // Overriding needsCollision replaces Bullet's own group and mask test, so the group has to be
    // checked here along with the layer.
    if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return false;
    Entry* e = EntryOf(proxy);
    return e && !e->collider.IsNull() && InMask(mask, e->layer);
}

struct RayCallback : btCollisionWorld::AllHitsRayResultCallback {
    int32_t mask;
    RayCallback(const btVector3& from, const btVector3& to, int32_t m) : AllHitsRayResultCallback(from, to), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryAccepts(proxy, mask); }
};

struct ClosestRayCallback : btCollisionWorld::ClosestRayResultCallback {
    int32_t mask;
    ClosestRayCallback(const btVector3& from, const btVector3& to, int32_t m) : ClosestRayResultCallback(from, to), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryAccepts(proxy, mask); }
};

struct SphereCallback : btCollisionWorld::ContactResultCallback {
    int32_t mask;
    const btCollisionObject* query;
    bool stopAtFirst;
    // A yes/no query (the per-frame ground check) keeps only the first hit: no heap.
    const btCollisionObject* first = nullptr;
    std::vector<const btCollisionObject*> found;
    SphereCallback(int32_t m, const btCollisionObject* q, bool firstOnly) : mask(m), query(q), stopAtFirst(firstOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Bullet has no way to abort a contact test, so after the first hit the remaining
        // candidates are turned away here before their narrowphase runs.
        if (stopAtFirst && first) return false;
        return QueryAccepts(proxy, mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points where the shapes are close but apart. A distance of exactly 0
        // counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the query object is picked out
        // by address.
        const btCollisionObject* other = w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
        if (!first) first = other;
        if (stopAtFirst) return 0;
        // One collider can yield several contact points, and the result should list it once.
        if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    CharacterFilter filter;
    btVector3 direction;
    // from and to must differ, because normalizing a zero vector has no useful result.
    // SweepCharacter turns such short moves away first.
    SweepCallback(const btVector3& from, const btVector3& to, const CharacterFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface we move along or away from does not block (we may start touching it).
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_hitCollisionObject = r.m_hitCollisionObject;
        m_hitNormalWorld = n;
        m_hitPointWorld = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    CharacterFilter filter;
    const btCollisionObject* query;
    float deepest = 0;
    btVector3 push{0, 0, 0};
    PenetrationCallback(const CharacterFilter& f, const btCollisionObject* q) : filter(f), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        // deepest starts at 0 and only falls, so touching or separate points are ignored and the
        // most overlapping one wins.
        if (d >= deepest) return 0;
        // The normal on B points at A; we want it pointing at the capsule.
        btVector3 n = w0->getCollisionObject() == query ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        deepest = d;
        // d is negative here, so -d is the length of the way out. With d = -0.2 and an upward
        // normal the push is (0, 0.2, 0).
        push = n * -d;
        return 0;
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
    // Compares the colliders only, as operator< does. The object and owner handles are passengers,
    // needed to deliver the event later.
    bool Same(const TriggerPair& o) const { return trigger.collider == o.trigger.collider && other.collider == o.other.collider; }
};
struct ContactPair {
    Side a, b;
    glm::vec3 velocityA{0}, velocityB{0};
    std::vector<ContactPoint> contactsForA;
    // Usable as an identity only after GatherContacts has put the smaller collider key in a;
    // otherwise one pair could appear under two keys.
    std::pair<uint64_t, uint64_t> key() const { return {Key(a.collider), Key(b.collider)}; }
};

enum class EventKind { Exit, Enter, Stay };

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(World& w) : world(w) {
        // Without this callback Bullet does not fill the overlap lists of ghost objects, and
        // GatherTriggerPairs would find nothing.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dyn.setGravity(Bt(gravity));
        // Sleeping and static objects keep their boxes; whatever we move gets updateSingleAabb.
        dyn.setForceUpdateAllAabbs(false);
        // The query object is never added to the world. It serves only as the probe that the
        // sphere queries place and resize.
        queryObject.setCollisionShape(&querySphere);
    }
    // Takes the objects out of the Bullet world while that world still exists. The slot maps are
    // declared after dyn and would otherwise free objects that it still points to.
    ~Impl() {
        for (auto& [k, s] : colliders) Drop(s.entry);
        for (auto& [k, b] : bodies) Drop(b.entry);
    }

    World& world;
    btGhostPairCallback ghostCallback;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Keeps pointers to the four objects declared above it, so it has to be built after them and
    // destroyed before them. The declaration order provides both.
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    btSphereShape querySphere{1};
    btCollisionObject queryObject;
    btManifoldArray manifolds;
    glm::vec3 gravity{0, -9.81f, 0};

    std::map<uint64_t, ColliderSlot> colliders;
    std::map<uint64_t, BodySlot> bodies;
    bool structureDirty = true;
    // Starts at a value the epoch will not have, so the first Sync resolves the structure.
    // matrixVersion starts at 0, below the table's counter, so the first Sync also refreshes the
    // pairs.
    uint64_t movingEpoch = ~0ull;
    uint64_t matrixVersion = 0;
    std::vector<TriggerPair> triggerPairs;  // overlapping at the last step, sorted
    std::vector<TriggerPair> pendingExits;  // ended because one side left the simulation
    std::vector<std::pair<uint64_t, uint64_t>> contactPairs;  // touching at the last step, sorted
    size_t objectCount = 0;

    // ------------------------------------------------------------ entries

    void AddToWorld(Entry& e, int group, int mask) {
        if (auto* rb = btRigidBody::upcast(e.body.get())) dyn.addRigidBody(rb, group, mask);
        else dyn.addCollisionObject(e.body.get(), group, mask);
        ++objectCount;
    }

    // The object leaves the world before its memory is freed, since the world keeps raw pointers.
    // An empty entry is accepted, so callers need not test first and objectCount stays right.
    void Drop(std::unique_ptr<Entry>& e) {
        if (!e) return;
        if (auto* rb = btRigidBody::upcast(e->body.get())) dyn.removeRigidBody(rb);
        else dyn.removeCollisionObject(e->body.get());
        --objectCount;
        e.reset();
    }

    static btTransform PoseOf(const Collider& c) {
        const Transform& t = c.gameObject()->transform;
        // A collider that does not follow rotation stays upright however its object is turned. The
        // Bullet origin is the collider's centre in world space, not the object's position;
        // WriteBack undoes that shift.
        glm::quat q = c.followsRotation() ? t.rotation() : glm::quat(1, 0, 0, 0);
        return btTransform(Bt(q), Bt(t.TransformPoint(c.center)));
    }

    void Place(Entry& e, const btTransform& pose, bool teleport) {
        e.body->setWorldTransform(pose);
        // A teleport also moves the interpolation pose and wakes the body. For kinematic bodies
        // that pose is left behind on purpose, because Bullet derives their velocity from the
        // difference between it and the new pose.
        if (auto* rb = btRigidBody::upcast(e.body.get()); rb && teleport) {
            rb->setInterpolationWorldTransform(pose);
            rb->activate(true);
        }
        // Automatic box updates are off for objects that are not active, so a moved static object
        // would keep its old box and be missed by rays and pairs.
        dyn.updateSingleAabb(e.body.get());
    }

    std::unique_ptr<Entry> BuildColliderEntry(const Collider& c, const ColliderSlot& s, const ColliderShape& shape,
                                              const glm::vec3& scale, uint64_t poseStamp) {
        auto e = std::make_unique<Entry>();
        e->collider = c.handle();
        e->go = c.gameObject()->handle();
        e->owner = s.owner;
        e->role = s.role;
        e->layer = c.gameObject()->layer;
        e->shape = shape;
        e->center = c.center;
        e->scale = scale;
        e->poseStamp = poseStamp;
        e->btShape = MakeShape(shape);
        btTransform pose = PoseOf(c);
        switch (s.role) {
            case Role::Static: {
                e->body = std::make_unique<btCollisionObject>();
                e->body->setCollisionFlags(e->body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
                // A sleeping static object costs no box update per step; Place refreshes its box
                // when it moves.
                e->body->setActivationState(ISLAND_SLEEPING);
                break;
            }
            case Role::Trigger: {
                e->body = std::make_unique<btGhostObject>();
                // A trigger on a moving body is marked kinematic and kept awake so that it follows
                // its owner; one on fixed geometry is static and sleeps. Both report overlaps
                // without pushing anything.
                bool moving = !s.owner.IsNull();
                e->body->setCollisionFlags(e->body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
                e->body->setActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
                break;
            }
            case Role::Kinematic: {
                // A mass of 0 keeps forces from moving the body; its pose comes from the transform
                // alone. Setting the start pose in the info also sets the interpolation pose, so
                // the first step does not see a jump from the origin as velocity.
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e->btShape.get());
                info.m_startWorldTransform = pose;
                auto rb = std::make_unique<btRigidBody>(info);
                rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                rb->setActivationState(DISABLE_DEACTIVATION);
                e->body = std::move(rb);
                break;
            }
            // These roles are not built here: None is dropped earlier in UpdateCollider, and
            // dynamic bodies come from BuildBodyEntry.
            case Role::Dynamic:
            case Role::None: return nullptr;
        }
        e->body->setCollisionShape(e->btShape.get());
        e->body->setWorldTransform(pose);
        // Must come before AddToWorld: inserting the object can create pairs right away, and
        // PairFilter reads the entry through this pointer.
        e->body->setUserPointer(e.get());
        switch (s.role) {
            case Role::Static: AddToWorld(*e, kStaticGroup, kDynamicGroup); break;
            case Role::Trigger: AddToWorld(*e, kTriggerGroup, kKinematicGroup | kDynamicGroup); break;
            default: AddToWorld(*e, kKinematicGroup, kDynamicGroup | kTriggerGroup); break;
        }
        dyn.updateSingleAabb(e->body.get());
        return e;
    }

    std::unique_ptr<Entry> BuildBodyEntry(const Rigidbody& rb, const Collider* primary, const ColliderShape& shape,
                                          const glm::vec3& scale, uint64_t poseStamp, const glm::vec3& velocity) {
        auto e = std::make_unique<Entry>();
        e->collider = primary ? primary->handle() : Handle{};
        e->go = rb.gameObject()->handle();
        // The body is its own owner, the same handle that FindOwner gives the other colliders
        // below it, so they do not collide with it.
        e->owner = rb.gameObject()->handle();
        e->role = Role::Dynamic;
        e->layer = rb.gameObject()->layer;
        e->shape = shape;
        e->center = primary ? primary->center : glm::vec3(0);
        e->scale = scale;
        e->poseStamp = poseStamp;
        e->btShape = MakeShape(shape);
        btTransform pose = primary ? PoseOf(*primary)
                                   : btTransform(Bt(rb.transform()->rotation()), Bt(rb.transform()->position()));
        // Bullet treats mass 0 as static, so zero, negative and non-finite values fall back to 1.
        // ApplyBodySettings uses the same rule, and the two must agree.
        float mass = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f;
        btVector3 inertia(0, 0, 0);
        e->btShape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e->btShape.get(), inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(Bt(velocity));
        // Fast bodies sweep a sphere between steps instead of skipping thin walls.
        float smallest = shape.type == ColliderShape::Type::Box ? std::min({shape.dims.x, shape.dims.y, shape.dims.z}) : shape.dims.x;
        // For a box with half extents of 0.5, sweeping starts once a step moves it more than 0.25,
        // using a sphere of radius 0.2. The sphere is kept smaller than the shape so that resting
        // contact is not taken for a hit.
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.4f);
        body->setUserPointer(e.get());
        e->body = std::move(body);
        // Without a collider the mask is 0, which no group matches, so the body creates no pairs.
        AddToWorld(*e, kDynamicGroup, primary ? (kSolidGroups | kTriggerGroup) : 0);
        dyn.updateSingleAabb(e->body.get());
        return e;
    }

    // Brings the Bullet body in line with the component, touching only settings that differ from
    // those last applied. It runs on each Sync, so unconditional writes would keep waking bodies.
    // UpdateBody sets the remembered values to mismatches after a rebuild to have them applied
    // again.
    void ApplyBodySettings(BodySlot& b, const Rigidbody& rb) {
        auto* body = btRigidBody::upcast(b.entry->body.get());
        float mass = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f;
        if (mass != b.mass) {
            btVector3 inertia(0, 0, 0);
            b.entry->btShape->calculateLocalInertia(mass, inertia);
            body->setMassProps(mass, inertia);
            // setMassProps changes only the local inertia; the world-space tensor would keep the
            // old mass until this call.
            body->updateInertiaTensor();
            b.mass = mass;
        }
        if (rb.useGravity != b.useGravity || gravity != b.gravity) {
            // The flag stops a later setGravity on the world from giving this body gravity again;
            // the body's own gravity still has to be set to zero as well.
            body->setFlags(rb.useGravity ? (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
            body->setGravity(rb.useGravity ? Bt(gravity) : btVector3(0, 0, 0));
            b.useGravity = rb.useGravity;
            b.gravity = gravity;
            // A sleeping body would otherwise keep hanging or resting under the old gravity.
            body->activate(true);
        }
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
            // Bullet scales velocity by (1 - damping) to the power of the step time, so this form
            // gives exp(-drag * t) whatever the step length. Drag 1 becomes about 0.632, and half
            // a second later about 0.607 of the speed is left.
            auto damping = [](float d) { return d > 0 && std::isfinite(d) ? 1.0f - std::exp(-d) : 0.0f; };
            body->setDamping(damping(rb.drag), damping(rb.angularDrag));
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
        }
        if (rb.freezeRotation != b.freezeRotation) {
            body->setAngularFactor(rb.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
            // The factor only stops new rotation, so the spin the body already has must be cleared
            // by hand.
            if (rb.freezeRotation) body->setAngularVelocity(btVector3(0, 0, 0));
            b.freezeRotation = rb.freezeRotation;
        }
    }

    // Hands the velocity to the component before the Bullet body goes, so that a body made
    // kinematic and then dynamic again resumes with storedVelocity. A body whose component is
    // already gone is just dropped.
    void DropBody(BodySlot& b) {
        if (!b.entry) return;
        if (Rigidbody* rb = Live(b))
            rb->StoreVelocity(Glm(btRigidBody::upcast(b.entry->body.get())->getLinearVelocity()));
        Drop(b.entry);
        b.mass = b.drag = b.angularDrag = -1;
    }

    // ------------------------------------------------------------ structure

    static void FindOwner(const Collider& c, Handle* owner) {
        // Searches from the collider's own object upwards, so the nearest moving body wins over
        // one higher up. The cast goes across the class hierarchy, since MovingBody is a separate
        // base and not a Component.
        for (const GameObject* g = c.gameObject(); g; g = g->parent())
            for (const auto& comp : g->components())
                if (dynamic_cast<const MovingBody*>(comp.get())) {
                    *owner = g->handle();
                    return;
                }
        *owner = {};
    }

    Collider* ResolveCollider(Handle h) const { return dynamic_cast<Collider*>(world.ResolveComponent(h)); }
    // The slot's component while it is alive (no cast: the pointer was stored on registration).
    Collider* Live(const ColliderSlot& s) const {
        // The address is only compared, not followed, until the handle proves that the component
        // still exists.
        return world.ResolveComponent(s.handle) == s.collider ? s.collider : nullptr;
    }
    Rigidbody* Live(const BodySlot& b) const {
        return world.ResolveComponent(b.handle) == b.rigidbody ? b.rigidbody : nullptr;
    }

    // Decides which collider each dynamic body uses and which role each collider has, and records
    // the stamps and flags that the Update methods compare against. It builds nothing itself.
    // Bodies go first, because a collider can only be given None once the chosen ones are known.
    void ResolveStructure() {
        structureDirty = false;
        movingEpoch = MovingBody::epoch();
        std::unordered_set<uint64_t> primaries;
        for (auto& [k, b] : bodies) {
            Rigidbody* rb = Live(b);
            // Dead slots are skipped here; the Update methods drop their entries.
            if (!rb) continue;
            b.kinematicSeen = rb->isKinematic;
            b.dynamic = !rb->isKinematic;
            b.primary = {};
            uint64_t pose;
            ChainStamp(rb->gameObject()->transform, &pose, &b.chain);
            // A kinematic body takes no shape, so its colliders each become kinematic objects of
            // their own.
            if (!b.dynamic) continue;
            for (const auto& comp : rb->gameObject()->components()) {
                auto* c = dynamic_cast<Collider*>(comp.get());
                // The first registered solid collider on the body's own object gives it its shape.
                // Triggers and character controllers are passed over. Further solid colliders
                // there or on children become kinematic parts with the same owner.
                if (!c || c->isTrigger || dynamic_cast<CharacterController*>(c) || !colliders.count(Key(c->handle()))) continue;
                b.primary = c->handle();
                primaries.insert(Key(c->handle()));
                break;
            }
        }
        for (auto& [k, s] : colliders) {
            Collider* c = Live(s);
            if (!c) continue;
            FindOwner(*c, &s.owner);
            uint64_t pose;
            ChainStamp(c->gameObject()->transform, &pose, &s.chain);
            s.triggerSeen = c->isTrigger;
            if (s.isCharacter) s.role = Role::Kinematic;
            else if (c->isTrigger) s.role = Role::Trigger;
            else if (primaries.count(k)) s.role = Role::None;
            else s.role = s.owner.IsNull() ? Role::Static : Role::Kinematic;
        }
    }

    // Compares one slot with the scene and does the least that is needed: nothing, a move, or a
    // rebuild. Changes that could alter roles only set structureDirty and return, leaving the work
    // to the next pass of Sync.
    void UpdateCollider(ColliderSlot& s) {
        Collider* c = Live(s);
        if (!c) {
            Drop(s.entry);
            return;
        }
        // A character stays kinematic whatever isTrigger says, so the flag is not watched for it.
        if (c->isTrigger != s.triggerSeen && !s.isCharacter) {
            structureDirty = true;
            return;
        }
        GameObject* go = c->gameObject();
        uint64_t pose, chain;
        ChainStamp(go->transform, &pose, &chain);
        if (chain != s.chain) {
            structureDirty = true;  // re-parented: it may belong to another body now
            return;
        }
        if (s.role == Role::None) {
            Drop(s.entry);
            return;
        }
        Entry* e = s.entry.get();
        // An unchanged pose stamp means the world scale is unchanged too, so the parent walk for
        // it can be skipped.
        glm::vec3 scale = e && e->poseStamp == pose ? e->scale : go->transform.lossyScale();
        ColliderShape shape = c->WorldShape(scale);
        // Shape, role, layer and owner are fixed when the object is built, so a change in one of
        // them needs a new one. Adding the new object also runs it through PairFilter again.
        if (!e || e->role != s.role || e->layer != go->layer || !(e->shape == shape) || e->owner != s.owner) {
            Drop(s.entry);
            if (!Usable(shape)) {
                if (!s.refused) {
                    std::string why = c->CheckFields();
                    Debug::LogError(c->DebugName() + ": collider left out of physics: " +
                                    (why.empty() ? std::string("its scaled size is zero or not a number") : why));
                }
                s.refused = true;
                return;
            }
            s.refused = false;
            s.entry = BuildColliderEntry(*c, s, shape, scale, pose);
            return;
        }
        // The centre is checked on its own, as editing it moves the collider without changing the
        // transform's version.
        if (pose != e->poseStamp || c->center != e->center) {
            e->poseStamp = pose;
            e->scale = scale;
            e->center = c->center;
            Place(*e, PoseOf(*c), false);
        }
    }

    void UpdateBody(BodySlot& b) {
        Rigidbody* rb = Live(b);
        if (!rb) {
            Drop(b.entry);
            return;
        }
        if (rb->isKinematic != b.kinematicSeen) {
            structureDirty = true;
            return;
        }
        if (!b.dynamic) {
            // Goes through DropBody and not Drop, to keep the velocity for when the body becomes
            // dynamic again.
            DropBody(b);
            return;
        }
        GameObject* go = rb->gameObject();
        uint64_t pose, chain;
        ChainStamp(go->transform, &pose, &chain);
        if (chain != b.chain) {
            structureDirty = true;
            return;
        }
        Collider* primary = b.primary.IsNull() ? nullptr : ResolveCollider(b.primary);
        Entry* e = b.entry.get();
        glm::vec3 scale = e && e->poseStamp == pose ? e->scale : go->transform.lossyScale();
        ColliderShape shape;
        if (primary) shape = primary->WorldShape(scale);
        if (primary && !Usable(shape)) primary = nullptr;  // its collider entry logs why
        if (!primary) {
            shape = ColliderShape{ColliderShape::Type::Sphere, glm::vec3(0.05f, 0, 0), 1};
        }
        glm::vec3 center = primary ? primary->center : glm::vec3(0);
        Handle primaryHandle = primary ? primary->handle() : Handle{};
        if (!e || !(e->shape == shape) || e->layer != go->layer || e->collider != primaryHandle || e->center != center) {
            // A running body's velocity is carried over the rebuild; storedVelocity counts only
            // when there was no Bullet body. It must be read before Drop frees the old one.
            glm::vec3 v = rb->storedVelocity();
            if (e) v = Glm(btRigidBody::upcast(e->body.get())->getLinearVelocity());
            Drop(b.entry);
            // Valid masses are above zero, and the two flags are set to the opposite of the wanted
            // values, so ApplyBodySettings sees a difference and writes mass, gravity and rotation
            // lock to the new body.
            b.mass = b.drag = b.angularDrag = -1;
            b.useGravity = !rb->useGravity;
            b.freezeRotation = !rb->freezeRotation;
            b.entry = BuildBodyEntry(*rb, primary, shape, scale, pose, v);
        } else if (pose != e->poseStamp) {
            // Moved by code: a teleport that keeps the velocity.
            e->poseStamp = pose;
            e->scale = scale;
            Place(*e, primary ? PoseOf(*primary) : btTransform(Bt(go->transform.rotation()), Bt(go->transform.position())), true);
        }
        ApplyBodySettings(b, *rb);
    }

    void Sync() {
        bool refresh = false;
        if (LayerTable::Get().matrixVersion() != matrixVersion) {
            matrixVersion = LayerTable::Get().matrixVersion();
            refresh = true;
        }
        // A moving body created or destroyed anywhere can change which colliders have an owner,
        // even if this world's registrations are the same.
        if (MovingBody::epoch() != movingEpoch) structureDirty = true;
        // A change seen during the pass (re-parenting, a trigger switched) re-resolves and runs again.
        for (int pass = 0; pass < 3; ++pass) {
            if (structureDirty) ResolveStructure();
            for (auto& [k, b] : bodies) UpdateBody(b);
            for (auto& [k, s] : colliders) UpdateCollider(s);
            if (!structureDirty) break;
        }
        // Refreshing drops an object's pairs and finds them anew through PairFilter. Existing
        // pairs would otherwise outlive a change of the layer matrix.
        if (refresh) {
            for (auto& [k, s] : colliders)
                if (s.entry) dyn.refreshBroadphaseProxy(s.entry->body.get());
            for (auto& [k, b] : bodies)
                if (b.entry) dyn.refreshBroadphaseProxy(b.entry->body.get());
        }
    }

    // ------------------------------------------------------------ step

    void WriteBack() {
        for (auto& [k, b] : bodies) {
            if (!b.entry || !b.dynamic) continue;
            auto* body = btRigidBody::upcast(b.entry->body.get());
            // A sleeping body has not moved, so its transform is left alone and its version does
            // not change.
            if (!body->isActive()) continue;
            Rigidbody* rb = Live(b);
            if (!rb) continue;
            const btTransform& t = body->getWorldTransform();
            glm::quat q = Glm(t.getRotation());
            // Undoes the centre offset that PoseOf added. With scale 2, centre (0, 1, 0) and no
            // rotation, a body at height 5 puts the object at height 3.
            glm::vec3 p = Glm(t.getOrigin()) - q * (b.entry->scale * b.entry->center);
            Transform& tr = rb->gameObject()->transform;
            tr.SetPositionAndRotation(p, q);
            uint64_t chain;
            // Takes the stamp after the write. Without it the next Sync would see the new version,
            // treat it as a move by code and teleport the body to where it already is.
            ChainStamp(tr, &b.entry->poseStamp, &chain);
        }
    }

    bool Overlapping(btCollisionObject* a, btCollisionObject* b) {
        btBroadphasePair* pair = dyn.getPairCache()->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle());
        // The broadphase pairs boxes, not shapes. A pair without an algorithm has not been through
        // the narrowphase, so it has no contact points to judge by.
        if (!pair || !pair->m_algorithm) return false;
        manifolds.resize(0);
        pair->m_algorithm->getAllContactManifolds(manifolds);
        // Needs real overlap: a point at distance 0 or above is mere touching and does not set off
        // a trigger.
        for (int i = 0; i < manifolds.size(); ++i)
            for (int j = 0; j < manifolds[i]->getNumContacts(); ++j)
                if (manifolds[i]->getContactPoint(j).getDistance() < 0) return true;
        return false;
    }

    static glm::vec3 VelocityOf(const btCollisionObject* o) {
        if (const auto* rb = btRigidBody::upcast(o)) return Glm(rb->getLinearVelocity());
        return glm::vec3(0);
    }

    void GatherTriggerPairs(std::vector<TriggerPair>& now) {
        now.clear();
        for (auto& [k, s] : colliders) {
            Entry* e = s.entry.get();
            if (!e || e->role != Role::Trigger) continue;
            auto* ghost = btGhostObject::upcast(e->body.get());
            auto& others = ghost->getOverlappingPairs();
            for (int i = 0; i < others.size(); ++i) {
                Entry* oe = EntryOf(others[i]);
                // Accepts only moving solids that stand for a collider, so one trigger does not
                // report another.
                if (!oe || oe->collider.IsNull() || (oe->role != Role::Kinematic && oe->role != Role::Dynamic)) continue;
                if (!Overlapping(ghost, others[i])) continue;
                now.push_back(TriggerPair{Side{e->collider, e->go, e->owner}, Side{oe->collider, oe->go, oe->owner}});
            }
        }
        // The order is what the merge in Dispatch relies on, and sorting puts duplicates side by
        // side for unique to remove.
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end(), [](const TriggerPair& a, const TriggerPair& b) { return a.Same(b); }),
                  now.end());
    }

    // Fills the first `count` entries of `out`; entries past it are kept (with their point
    // buffers) for the next step, so a steady scene gathers without touching the heap.
    void GatherContacts(std::vector<ContactPair>& out, size_t& count) {
        count = 0;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            Entry* e0 = EntryOf(m->getBody0());
            Entry* e1 = EntryOf(m->getBody1());
            // Contacts are reported only between two real colliders with at least one dynamic body
            // among them.
            if (!e0 || !e1 || e0->collider.IsNull() || e1->collider.IsNull()) continue;
            if (e0->role == Role::Trigger || e1->role == Role::Trigger) continue;
            if (e0->role != Role::Dynamic && e1->role != Role::Dynamic) continue;
            if (count == out.size()) out.emplace_back();
            ContactPair& cp = out[count];
            cp.contactsForA.clear();
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouchDistance) continue;
                // normalWorldOnB points from body1 towards body0.
                cp.contactsForA.push_back(ContactPoint{Glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                                       Glm(pt.m_normalWorldOnB), pt.getDistance()});
            }
            // count has not moved yet, so the next manifold reuses this slot.
            if (cp.contactsForA.empty()) continue;
            cp.a = Side{e0->collider, e0->go, e0->owner};
            cp.b = Side{e1->collider, e1->go, e1->owner};
            cp.velocityA = VelocityOf(m->getBody0());
            cp.velocityB = VelocityOf(m->getBody1());
            // Puts the smaller key in a so that a pair keeps its key when Bullet swaps the two
            // bodies between steps. The normals must point towards a, so they flip with the swap.
            if (Key(cp.b.collider) < Key(cp.a.collider)) {
                std::swap(cp.a, cp.b);
                std::swap(cp.velocityA, cp.velocityB);
                for (ContactPoint& p : cp.contactsForA) p.normal = -p.normal;
            }
            ++count;
        }
        const auto end = out.begin() + static_cast<std::ptrdiff_t>(count);
        std::sort(out.begin(), end, [](const ContactPair& x, const ContactPair& y) { return x.key() < y.key(); });
        // Two colliders can share more than one manifold; one of them is kept, so that a pair
        // gives one event.
        count = static_cast<size_t>(
            std::unique(out.begin(), end, [](const ContactPair& x, const ContactPair& y) { return x.key() == y.key(); }) -
            out.begin());
    }

    // A collider that may still take part in callbacks.
    Collider* LiveCollider(Handle h) const {
        Collider* c = ResolveCollider(h);
        return c && c->isActiveAndEnabled() && !c->gameObject()->isDestroyPending() ? c : nullptr;
    }

    // Calls fn on every active, enabled component of the side's object and of its body's object.
    // `still` is asked before each call; when it says no, the rest of the event is dropped.
    template <class Still, class Fn>
    void Deliver(const Side& side, const char* what, const Still& still, const Fn& fn) {
        // When the collider sits on the body's own object the second handle is null, so its
        // components are not called twice.
        Handle objects[2] = {side.go, side.owner == side.go ? Handle{} : side.owner};
        for (Handle oh : objects) {
            if (oh.IsNull()) continue;
            GameObject* go = world.ResolveObject(oh);
            if (!go || go->isDestroyPending()) continue;
            // The handles are copied first (a callback may add or remove components); most
            // objects have few, so they fit on the stack.
            constexpr size_t kOnStack = 16;
            Handle onStack[kOnStack];
            std::vector<Handle> onHeap;
            const size_t n = go->components().size();
            Handle* comps = onStack;
            if (n > kOnStack) {
                onHeap.resize(n);
                comps = onHeap.data();
            }
            for (size_t k = 0; k < n; ++k) comps[k] = go->components()[k]->handle();
            for (size_t k = 0; k < n; ++k) {
                const Handle ch = comps[k];
                // Each handle is resolved just before its call, since an earlier callback may have
                // destroyed or disabled the component.
                Component* c = world.ResolveComponent(ch);
                if (!c || !c->isActiveAndEnabled() || c->gameObject()->isDestroyPending()) continue;
                // Leaves the whole delivery, not just this component, once a party to the event is
                // gone.
                if (!still()) return;
                world.Guard(c, what, [&] { fn(*c); });
            }
        }
    }

    void DeliverTriggerEvent(EventKind kind, const TriggerPair& p) {
        if (kind == EventKind::Exit) {
            // An exit is told even when a collider is disabled or destroyed, as that is often why
            // the pair ended. It passes an object handle, since there may be no collider left to
            // refer to.
            auto always = [] { return true; };
            Deliver(p.trigger, "OnTriggerExit", always, [&](Component& c) { c.OnTriggerExit(p.other.go); });
            Deliver(p.other, "OnTriggerExit", always, [&](Component& c) { c.OnTriggerExit(p.trigger.go); });
            return;
        }
        const char* what = kind == EventKind::Enter ? "OnTriggerEnter" : "OnTriggerStay";
        auto both = [&] { return LiveCollider(p.trigger.collider) && LiveCollider(p.other.collider); };
        auto call = [&](Component& c, Handle otherCollider) {
            // Looked up again for each receiver, so that the reference passed on belongs to a
            // collider that is still alive.
            Collider* other = LiveCollider(otherCollider);
            if (!other) return;
            if (kind == EventKind::Enter) c.OnTriggerEnter(*other);
            else c.OnTriggerStay(*other);
        };
        Deliver(p.trigger, what, both, [&](Component& c) { call(c, p.other.collider); });
        Deliver(p.other, what, both, [&](Component& c) { call(c, p.trigger.collider); });
    }

    void DeliverCollision(const ContactPair& p) {
        auto both = [&] { return LiveCollider(p.a.collider) && LiveCollider(p.b.collider); };
        // Each side sees the other's motion relative to its own. If a falls at (0, -3, 0) onto a
        // resting b, a gets (0, 3, 0) and b gets (0, -3, 0).
        Collision forA{Ref<Collider>::FromHandle(p.b.collider), p.velocityB - p.velocityA, p.contactsForA};
        Collision forB{Ref<Collider>::FromHandle(p.a.collider), p.velocityA - p.velocityB, p.contactsForA};
        for (ContactPoint& c : forB.contacts) c.normal = -c.normal;
        Deliver(p.a, "OnCollisionEnter", both, [&](Component& c) { c.OnCollisionEnter(forA); });
        Deliver(p.b, "OnCollisionEnter", both, [&](Component& c) { c.OnCollisionEnter(forB); });
    }

    // Dispatch's working lists, kept between steps so the steady frame does not allocate.
    struct DispatchScratch {
        std::vector<TriggerPair> now, enters, stays;
        std::vector<std::pair<EventKind, TriggerPair>> events;
        std::vector<ContactPair> contacts;
        std::vector<const ContactPair*> contactEnters;
        std::vector<std::pair<uint64_t, uint64_t>> keys;
    };
    DispatchScratch scratch;
    bool dispatching = false;

    // Compares the pairs of this step with those of the last, then calls back. The lists kept for
    // the next step are replaced before the first callback, so a callback that removes a collider
    // or steps again works on current data. Callbacks run as exits, enters, stays, then collision
    // enters.
    void Dispatch() {
        // A callback that steps the simulation again gets lists of its own.
        DispatchScratch nested;
        DispatchScratch& d = dispatching ? nested : scratch;
        const bool outer = !dispatching;
        dispatching = true;
        // Clears the flag on leaving by any path, and only in the outermost call, so nested ones
        // cannot release the shared lists early.
        struct Reset {
            bool& flag;
            bool outer;
            ~Reset() {
                if (outer) flag = false;
            }
        } reset{dispatching, outer};

        std::vector<TriggerPair>& now = d.now;
        GatherTriggerPairs(now);
        auto& events = d.events;
        events.clear();
        for (const TriggerPair& p : pendingExits) events.emplace_back(EventKind::Exit, p);
        pendingExits.clear();
        auto& enters = d.enters;
        auto& stays = d.stays;
        enters.clear();
        stays.clear();
        // Walks two sorted lists side by side. With A and B before and B and C now, A gives an
        // exit, B a stay and C an enter.
        size_t i = 0, j = 0;
        while (i < triggerPairs.size() || j < now.size()) {
            if (j == now.size() || (i < triggerPairs.size() && triggerPairs[i] < now[j])) {
                events.emplace_back(EventKind::Exit, triggerPairs[i++]);
            } else if (i == triggerPairs.size() || now[j] < triggerPairs[i]) {
                enters.push_back(now[j++]);
            } else {
                stays.push_back(now[j]);
                ++i, ++j;
            }
        }
        triggerPairs.swap(now);  // `now` keeps the old buffer for the next step
        for (const TriggerPair& p : enters) events.emplace_back(EventKind::Enter, p);
        for (const TriggerPair& p : stays) events.emplace_back(EventKind::Stay, p);

        size_t contactCount = 0;
        GatherContacts(d.contacts, contactCount);
        auto& contactEnters = d.contactEnters;
        auto& keys = d.keys;
        contactEnters.clear();
        keys.clear();
        for (size_t k = 0; k < contactCount; ++k) {
            const ContactPair& c = d.contacts[k];
            keys.push_back(c.key());
            // Only pairs that were not touching at the last step are kept. The pointers stay valid
            // because d.contacts does not change again in this call and a nested Dispatch fills
            // its own.
            if (!std::binary_search(contactPairs.begin(), contactPairs.end(), c.key())) contactEnters.push_back(&c);
        }
        // The keys are already sorted, as they were taken from the sorted contacts; the binary
        // search of the next step needs that.
        contactPairs.swap(keys);

        for (const auto& [kind, p] : events) {
            if (kind == EventKind::Enter && !(LiveCollider(p.trigger.collider) && LiveCollider(p.other.collider))) {
                // Gone before its enter was heard: no pair, so no exit later either.
                auto it = std::lower_bound(triggerPairs.begin(), triggerPairs.end(), p);
                if (it != triggerPairs.end() && it->Same(p)) triggerPairs.erase(it);
                // If a callback removed the collider, EndPairsOf has already moved the pair here
                // as a coming exit, which would have no enter before it.
                std::erase_if(pendingExits, [&p = p](const TriggerPair& q) { return q.Same(p); });
                continue;
            }
            DeliverTriggerEvent(kind, p);
        }
        for (const ContactPair* c : contactEnters) DeliverCollision(*c);
    }

    // Ends the pairs of a collider leaving the simulation; their exits come with the next step.
    void EndPairsOf(Handle collider) {
        auto involved = [&](const TriggerPair& p) { return p.trigger.collider == collider || p.other.collider == collider; };
        for (const TriggerPair& p : triggerPairs)
            if (involved(p)) pendingExits.push_back(p);
        // erase_if keeps the order of what remains, so both lists stay sorted for the next
        // Dispatch.
        std::erase_if(triggerPairs, involved);
        uint64_t k = Key(collider);
        std::erase_if(contactPairs, [&](const auto& kp) { return kp.first == k || kp.second == k; });
    }

    // ------------------------------------------------------------ character

    const Entry* CharacterEntry(const CharacterController& cc) const {
        // Gives nullptr for a controller that is not registered or has no Bullet object yet, for
        // example before the first Sync.
        auto it = colliders.find(Key(cc.handle()));
        return it == colliders.end() ? nullptr : it->second.entry.get();
    }

    CharacterFilter FilterFor(const CharacterController& cc, const Entry& e) const {
        CharacterFilter f;
        f.self = e.body.get();
        f.owner = e.owner;
        f.layer = e.layer;
        return f;
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)), world_(world) {
    hookId_ = world.AddPhaseHook(FramePhase::Physics, [this](float dt) { Simulate(dt); }, kHookOrder);
}

// The hook's lambda captures this, so it must not outlive the object.
PhysicsWorld::~PhysicsWorld() { world_.RemovePhaseHook(hookId_); }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    // Kept besides Bullet's own value because ApplyBodySettings compares against it. At the next
    // Sync each dynamic body sees the change, takes the new gravity and, if it uses gravity, is
    // woken along with the rest.
    impl_->gravity = g;
    impl_->dyn.setGravity(Bt(g));
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Simulate(float dt) {
    Impl& m = *impl_;
    m.Sync();
    // Zero substeps tells Bullet to take exactly one step of length dt, not to collect time for
    // fixed steps. A dt of 0 skips the step, but write-back and events still run.
    if (dt > 0) m.dyn.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.Dispatch();
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                           RaycastHit* hit) {
    float len = glm::length(direction);
    // The negated comparisons also catch NaN, which fails any comparison. A zero direction has no
    // ray to follow.
    if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
    // Transforms moved since the last step are pushed in first, so the ray sees the scene as it is
    // now.
    impl_->Sync();
    glm::vec3 dir = direction / len;
    float dist = std::min(maxDistance, kFarDistance);
    btVector3 from = Bt(origin), to = Bt(origin + dir * dist);
    ClosestRayCallback cb(from, to, layerMask);
    impl_->dyn.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        Entry* e = EntryOf(cb.m_collisionObject);
        hit->collider = Ref<Collider>::FromHandle(e->collider);
        hit->point = Glm(cb.m_hitPointWorld);
        hit->normal = glm::normalize(Glm(cb.m_hitNormalWorld));
        // The fraction is relative to the capped length, not to the direction given. Direction (0,
        // 0, 2) with maxDistance 10 and fraction 0.25 gives 2.5.
        hit->distance = cb.m_closestHitFraction * dist;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 int32_t layerMask) {
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return out;
    impl_->Sync();
    glm::vec3 dir = direction / len;
    float dist = std::min(maxDistance, kFarDistance);
    btVector3 from = Bt(origin), to = Bt(origin + dir * dist);
    RayCallback cb(from, to, layerMask);
    impl_->dyn.rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        RaycastHit h;
        h.collider = Ref<Collider>::FromHandle(EntryOf(cb.m_collisionObjects[i])->collider);
        h.point = Glm(cb.m_hitPointWorld[i]);
        h.normal = glm::normalize(Glm(cb.m_hitNormalWorld[i]));
        h.distance = cb.m_hitFractions[i] * dist;
        out.push_back(h);
    }
    // Bullet reports hits in the order it visits objects, so they have to be sorted by distance
    // here.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& position, float radius, int32_t layerMask) {
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    Impl& m = *impl_;
    m.Sync();
    // The sphere and its object are shared by the sphere queries, so radius and position are set
    // before each test.
    m.querySphere.setUnscaledRadius(radius);
    m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    SphereCallback cb(layerMask, &m.queryObject, true);
    m.dyn.contactTest(&m.queryObject, cb);
    return cb.first != nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& position, float radius, int32_t layerMask) {
    std::vector<Collider*> out;
    if (!(radius > 0) || !std::isfinite(radius)) return out;
    Impl& m = *impl_;
    m.Sync();
    m.querySphere.setUnscaledRadius(radius);
    m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    SphereCallback cb(layerMask, &m.queryObject, false);
    m.dyn.contactTest(&m.queryObject, cb);
    for (const btCollisionObject* o : cb.found)
        if (Collider* c = m.ResolveCollider(EntryOf(o)->collider)) out.push_back(c);
    return out;
}

size_t PhysicsWorld::bodyCount() const { return impl_->objectCount; }

bool PhysicsWorld::HasBody(const Collider& c) const {
    auto it = impl_->colliders.find(Key(c.handle()));
    return it != impl_->colliders.end() && it->second.entry != nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
    // Only registers the collider; its role and Bullet object come with the next Sync. Adding it
    // again finds the same slot.
    ColliderSlot& s = impl_->colliders[Key(c->handle())];
    s.handle = c->handle();
    s.collider = c;
    s.isCharacter = dynamic_cast<CharacterController*>(c) != nullptr;
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto it = impl_->colliders.find(Key(c->handle()));
    if (it == impl_->colliders.end()) return;
    // Dropped before the slot is erased, because erasing would free the object while the Bullet
    // world still points to it.
    impl_->Drop(it->second.entry);
    impl_->colliders.erase(it);
    // The pairs move to pendingExits, so the other side still hears its OnTriggerExit at the next
    // step.
    impl_->EndPairsOf(c->handle());
    impl_->structureDirty = true;
}

void PhysicsWorld::AddRigidbody(Rigidbody* rb) {
    BodySlot& b = impl_->bodies[Key(rb->handle())];
    b.handle = rb->handle();
    b.rigidbody = rb;
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveRigidbody(Rigidbody* rb) {
    auto it = impl_->bodies.find(Key(rb->handle()));
    if (it == impl_->bodies.end()) return;
    // Read before DropBody, which frees the entry that holds it.
    Handle primary = it->second.entry ? it->second.entry->collider : Handle{};
    impl_->DropBody(it->second);
    impl_->bodies.erase(it);
    // The dynamic body stood for this collider in the pairs, so they end with it. If the collider
    // stays, it gets a new role at the next Sync and can enter again.
    if (!primary.IsNull()) impl_->EndPairsOf(primary);
    impl_->structureDirty = true;
}

bool PhysicsWorld::GetBodyVelocity(const Rigidbody& rb, glm::vec3* velocity) const {
    auto it = impl_->bodies.find(Key(rb.handle()));
    // False while there is no Bullet body, as for a kinematic one or one added since the last
    // Sync; *velocity is then left as it was.
    if (it == impl_->bodies.end() || !it->second.entry) return false;
    *velocity = Glm(btRigidBody::upcast(it->second.entry->body.get())->getLinearVelocity());
    return true;
}

bool PhysicsWorld::SetBodyVelocity(const Rigidbody& rb, const glm::vec3& velocity) {
    auto it = impl_->bodies.find(Key(rb.handle()));
    if (it == impl_->bodies.end() || !it->second.entry) return false;
    auto* body = btRigidBody::upcast(it->second.entry->body.get());
    body->setLinearVelocity(Bt(velocity));
    // A sleeping body is not integrated, so without waking it the new velocity would have no
    // effect.
    body->activate(true);
    return true;
}

bool PhysicsWorld::SweepCharacter(const CharacterController& cc, const glm::vec3& from, const glm::vec3& to,
                                  SweepHit* hit) {
    const Entry* e = impl_->CharacterEntry(cc);
    if (!e || glm::length(to - from) < 1e-7f) return false;
    // The cast holds because MakeShape builds only boxes, spheres and capsules, which are convex
    // in Bullet.
    auto* shape = static_cast<const btConvexShape*>(e->btShape.get());
    // Both ends have no rotation, so the shape slides without turning. from and to are positions
    // of the shape's centre, not of the object.
    btTransform a(btQuaternion::getIdentity(), Bt(from)), b(btQuaternion::getIdentity(), Bt(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), impl_->FilterFor(cc, *e));
    impl_->dyn.convexSweepTest(shape, a, b, cb, 0);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->fraction = cb.m_closestHitFraction;
        hit->normal = glm::normalize(Glm(cb.m_hitNormalWorld));
        hit->point = Glm(cb.m_hitPointWorld);
    }
    return true;
}

glm::vec3 PhysicsWorld::ResolveCharacterPenetration(const CharacterController& cc, const glm::vec3& center) {
    const Entry* e = impl_->CharacterEntry(cc);
    if (!e) return center;
    Impl& m = *impl_;
    // A separate probe lets positions be tried without moving the character's real object. The
    // filter still names the real one, so the probe does not collide with it.
    btCollisionObject probe;
    probe.setCollisionShape(e->btShape.get());
    glm::vec3 at = center;
    // Each round removes the deepest overlap and tests again, since leaving one wall may push into
    // another. After four rounds the position reached is returned even if some overlap is left.
    for (int i = 0; i < 4; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
        PenetrationCallback cb(m.FilterFor(cc, *e), &probe);
        m.dyn.contactTest(&probe, cb);
        if (cb.deepest >= -1e-4f) break;
        // Slightly more than the depth, so that rounding does not leave the shape just inside the
        // surface.
        at += Glm(cb.push) * 1.001f;
    }
    return at;
}

void PhysicsWorld::CharacterMoved(const CharacterController& cc) {
    auto it = impl_->colliders.find(Key(cc.handle()));
    if (it == impl_->colliders.end() || !it->second.entry) return;
    Entry& e = *it->second.entry;
    uint64_t chain;
    // Stamps the new pose as already applied, so the next Sync does not place the object again.
    // Placing it now lets later queries and sweeps in the same frame meet the character where it
    // stands.
    ChainStamp(cc.gameObject()->transform, &e.poseStamp, &chain);
    impl_->Place(e, Impl::PoseOf(cc), false);
}

}  // namespace engine
