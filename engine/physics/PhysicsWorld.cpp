// The step: the sync pass over every slot, one Bullet step, the write-back of dynamic bodies,
// then the events (PhysicsEvents.cpp).
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/LayerTable.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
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
        for (auto& [k, s] : colliders) UpdateCollider(s);
        if (!structureDirty) break;
    }
    if (refresh) {
        for (auto& [k, s] : colliders)
            if (s.entry) dyn.refreshBroadphaseProxy(s.entry->body.get());
        for (auto& [k, b] : bodies)
            if (b.entry) dyn.refreshBroadphaseProxy(b.entry->body.get());
    }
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
