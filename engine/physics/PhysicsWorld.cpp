// The step: the sync pass over every slot, one Bullet step, the write-back of dynamic bodies,
// then the events (PhysicsEvents.cpp).
#include "engine/physics/PhysicsWorld.h"

#include <typeinfo>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physicsworld;

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dyn.setGravity(Bt(gravity));
    // Sleeping and static objects keep their boxes; whatever we move gets updateSingleAabb.
    dyn.setForceUpdateAllAabbs(false);
    queryObject.setCollisionShape(&querySphere);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& [k, s] : colliders) Drop(s.entry);
    for (auto& [k, b] : bodies) Drop(b.entry);
}

void PhysicsWorld::Impl::Sync() {
    bool refresh = false;
    if (LayerTable::Get().matrixVersion() != matrixVersion) {
        matrixVersion = LayerTable::Get().matrixVersion();
        refresh = true;
    }
    if (MovingBody::epoch() != movingEpoch) structureDirty = true;
    // A change seen during the pass (re-parenting, a trigger switched) re-resolves and runs again.
    for (int pass = 0; pass < 3; ++pass) {
        if (structureDirty) ResolveStructure();
        for (auto& [k, b] : bodies) UpdateBody(b);
        SyncColliders();
        if (!structureDirty) break;
    }
    if (refresh) {
        for (auto& [k, s] : colliders)
            if (s.entry) dyn.refreshBroadphaseProxy(s.entry->body.get());
        for (auto& [k, b] : bodies)
            if (b.entry) dyn.refreshBroadphaseProxy(b.entry->body.get());
    }
}

void PhysicsWorld::Impl::SyncColliders() {
    if (slotsDirty) {
        // After a change of structure every collider is brought up to date in handle order (the
        // order Bullet gets new objects in stays as it was), then the lists are split again.
        for (auto& [k, s] : colliders) UpdateCollider(s);
        SortSlots();
        return;
    }
    for (ColliderSlot* s : movingSlots) UpdateCollider(*s);
    for (StaticWatch& w : statics) {
        if (PhysicsWorld::skipUnchangedStatics && Unchanged(w)) continue;
        UpdateCollider(*w.slot);
        Watch(w);
    }
}

void PhysicsWorld::Impl::SortSlots() {
    slotsDirty = false;
    movingSlots.clear();
    statics.clear();
    for (auto& [k, s] : colliders) {
        const bool isStatic = s.role == Role::Static || (s.role == Role::Trigger && s.owner.IsNull());
        if (!isStatic) {
            movingSlots.push_back(&s);
            continue;
        }
        StaticWatch& w = statics.emplace_back();
        w.slot = &s;
        Watch(w);
    }
}

void PhysicsWorld::Impl::Watch(StaticWatch& w) {
    const ColliderSlot& s = *w.slot;
    const Entry* e = s.entry.get();
    w.known = false;
    if (!e || e->role != s.role) return;
    // The entry holds the pose it was placed at; only a chain that still gives that pose can be
    // watched by versions.
    uint64_t pose, chain;
    const Transform& t = s.collider->gameObject()->transform;
    ChainStamp(t, &pose, &chain);
    if (pose != e->poseStamp || chain != s.chain) return;
    w.depth = 0;
    for (const Transform* x = &t; x; x = x->parent()) {
        if (w.depth == StaticWatch::kMaxDepth) return;
        w.chain[w.depth] = x;
        w.versions[w.depth] = x->version();
        ++w.depth;
    }
    w.known = true;
    const Collider* c = s.collider;
    const std::type_info& type = typeid(*c);
    if (type == typeid(BoxCollider)) {
        w.kind = StaticWatch::Kind::Box;
        w.fields = static_cast<const BoxCollider*>(c)->size;
    } else if (type == typeid(SphereCollider)) {
        w.kind = StaticWatch::Kind::Sphere;
        w.fields = glm::vec3(static_cast<const SphereCollider*>(c)->radius, 0, 0);
    } else if (type == typeid(CapsuleCollider)) {
        const auto* capsule = static_cast<const CapsuleCollider*>(c);
        w.kind = StaticWatch::Kind::Capsule;
        w.fields = glm::vec3(capsule->radius, capsule->height, 0);
        w.direction = static_cast<int>(capsule->direction);
    } else {
        w.kind = StaticWatch::Kind::Other;
    }
    w.isTrigger = s.triggerSeen;
    w.layer = e->layer;
    w.center = e->center;
    w.scale = e->scale;
    w.shape = e->shape;
}

// The same tests UpdateCollider makes before it touches anything, read from the watch.
bool PhysicsWorld::Impl::Unchanged(const StaticWatch& w) const {
    if (!w.known) return false;
    const Collider* c = w.slot->collider;
    // A live collider's object and all its parents are alive, so the chain may be read.
    if (world.ResolveComponent(w.slot->handle) != c) return false;
    if (c->isTrigger != w.isTrigger || c->center != w.center || c->gameObject()->layer != w.layer) return false;
    for (int i = 0; i < w.depth; ++i)
        if (w.chain[i]->version() != w.versions[i]) return false;
    switch (w.kind) {
        case StaticWatch::Kind::Box: return static_cast<const BoxCollider*>(c)->size == w.fields;
        case StaticWatch::Kind::Sphere: return static_cast<const SphereCollider*>(c)->radius == w.fields.x;
        case StaticWatch::Kind::Capsule: {
            const auto* capsule = static_cast<const CapsuleCollider*>(c);
            return capsule->radius == w.fields.x && capsule->height == w.fields.y &&
                   static_cast<int>(capsule->direction) == w.direction;
        }
        case StaticWatch::Kind::Other: break;
    }
    return c->WorldShape(w.scale) == w.shape;
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& [k, b] : bodies) {
        if (!b.entry || !b.dynamic) continue;
        auto* body = btRigidBody::upcast(b.entry->body.get());
        if (!body->isActive()) continue;
        Rigidbody* rb = Live(b);
        if (!rb) continue;
        const btTransform& t = body->getWorldTransform();
        glm::quat q = Glm(t.getRotation());
        glm::vec3 p = Glm(t.getOrigin()) - q * (b.entry->scale * b.entry->center);
        Transform& tr = rb->gameObject()->transform;
        tr.SetPositionAndRotation(p, q);
        uint64_t chain;
        ChainStamp(tr, &b.entry->poseStamp, &chain);
    }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)), world_(world) {
    hookId_ = world.AddPhaseHook(FramePhase::Physics, [this](float dt) { Simulate(dt); }, kHookOrder);
}

PhysicsWorld::~PhysicsWorld() { world_.RemovePhaseHook(hookId_); }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->dyn.setGravity(Bt(g));
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Simulate(float dt) {
    Impl& m = *impl_;
    m.Sync();
    if (dt > 0) m.dyn.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.Dispatch();
}
}  // namespace engine
