// The step: the sync pass over every slot, one Bullet step, the write-back of dynamic bodies,
// then the events (PhysicsEvents.cpp).
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <vector>

#include "engine/physics/LayerTable.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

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
    if (!PhysicsWorld::skipUnchangedStatics)
        for (ColliderSlot* s : staticSlots) UpdateCollider(*s);
    SyncChanged();
}

// The static colliders something was said about since the last sync: those under a watched
// transform that changed, and those whose fields were changed in place. The work follows the
// changes; a static collider nobody touched costs nothing here.
void PhysicsWorld::Impl::SyncChanged() {
    World::TransformWatch& tw = world.transformWatch();
    // The list only names transforms (they may be gone by now); they are looked up, never read.
    for (const Transform* t : tw.changed) {
        auto it = watchRanges.find(t);
        if (it == watchRanges.end()) continue;
        for (uint32_t i = it->second.first; i < it->second.second; ++i) UpdateCollider(*watchedSlots[i]);
    }
    tw.changed.clear();
    ++tw.round;
    for (uint64_t k : changedColliders) {
        auto it = colliders.find(k);
        if (it != colliders.end()) UpdateCollider(it->second);
    }
    changedColliders.clear();
}

void PhysicsWorld::Impl::SortSlots() {
    slotsDirty = false;
    movingSlots.clear();
    staticSlots.clear();
    triggerSlots.clear();
    World::TransformWatch& tw = world.transformWatch();
    ++tw.generation;  // earlier marks stop reporting
    tw.changed.clear();
    ++tw.round;
    changedColliders.clear();
    std::vector<std::pair<const Transform*, ColliderSlot*>> marks;
    for (auto& [k, s] : colliders) {
        if (s.role == Role::Trigger) triggerSlots.push_back(&s);
        const bool isStatic = s.role == Role::Static || (s.role == Role::Trigger && s.owner.IsNull());
        if (!isStatic) {
            movingSlots.push_back(&s);
            continue;
        }
        staticSlots.push_back(&s);
        Collider* c = Live(s);
        if (!c) continue;
        for (const Transform* x = &c->gameObject()->transform; x; x = x->parent()) {
            x->Watch(tw.generation);
            marks.emplace_back(x, &s);
        }
    }
    // Stable, so the colliders under one transform keep handle order.
    std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    watchedSlots.clear();
    watchRanges.clear();
    for (size_t i = 0; i < marks.size(); ++i) {
        if (i == 0 || marks[i].first != marks[i - 1].first)
            watchRanges[marks[i].first] = {static_cast<uint32_t>(i), static_cast<uint32_t>(i)};
        watchedSlots.push_back(marks[i].second);
        ++watchRanges[marks[i].first].second;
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

PhysicsWorld::~PhysicsWorld() {
    world_.RemovePhaseHook(hookId_);
    World::TransformWatch& tw = world_.transformWatch();
    ++tw.generation;  // nobody drains the list any more
    tw.changed.clear();
}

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
    if (dt > 0) m.dyn.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.Dispatch();
}
}  // namespace engine
