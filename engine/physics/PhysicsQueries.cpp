// Rays, sphere tests and the character's sweeps and pushes against the solid colliders.
#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physicsworld;

namespace {

// Answers spatial questions by giving Bullet a callback whose needsCollision decides, per
// broadphase proxy, what may be hit. The ray and sphere queries call Sync first, so they see
// transforms moved since the last step, and select by layer mask; a layer outside 0 to 31 matches
// no mask. Hits are mapped back through EntryOf to collider handles. The character methods do not
// sync: they look up the controller's existing entry, and the sweep and push filter with
// CharacterFilter. CheckSphere and OverlapSphere share one query object and set its radius and
// place on each call.
bool InMask(int32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> static_cast<unsigned>(layer)) & 1u);
}

// Solid colliders on a layer of the mask.
bool QueryAccepts(const btBroadphaseProxy* proxy, int32_t mask) {
    if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return false;
    Entry* e = EntryOf(proxy);
    return e && !e->collider.IsNull() && InMask(mask, e->layer);
}

// AllHits does not shorten the ray at a hit, so everything along it is reported. The override
// replaces Bullet's own group and mask test.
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

// Collects what touches the query sphere. With stopAtFirst, needsCollision turns down the
// remaining proxies once one hit is known, and found stays empty.
struct SphereCallback : btCollisionWorld::ContactResultCallback {
    int32_t mask;
    const btCollisionObject* query;
    bool stopAtFirst;
    // A yes/no query (the per-frame ground check) keeps only the first hit: no heap.
    const btCollisionObject* first = nullptr;
    std::vector<const btCollisionObject*> found;
    SphereCallback(int32_t m, const btCollisionObject* q, bool firstOnly) : mask(m), query(q), stopAtFirst(firstOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (stopAtFirst && first) return false;
        return QueryAccepts(proxy, mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may also report points that are still apart; exactly 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other = w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
        if (!first) first = other;
        if (stopAtFirst) return 0;
        if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
        return 0;
    }
};

// Keeps the nearest surface that faces the motion. direction is normalised, so from and to must
// differ; SweepCharacter turns down moves shorter than 1e-7 before it builds this.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    CharacterFilter filter;
    btVector3 direction;
    SweepCallback(const btVector3& from, const btVector3& to, const CharacterFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // The normal is needed in world space, to compare with direction. Moving along +x, a floor
        // normal (0, 1, 0) gives 0 and is passed over, while a wall normal (-1, 0, 0) gives -1 and
        // can block.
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

// Finds the deepest overlap and the move that undoes it. deepest starts at 0, so touching or
// separate points leave push at zero.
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
        if (d >= deepest) return 0;
        // The normal on B points at A; we want it pointing at the capsule.
        btVector3 n = w0->getCollisionObject() == query ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        deepest = d;
        // d is negative here: a distance of -0.2 against a floor normal (0, 1, 0) gives a push of
        // (0, 0.2, 0).
        push = n * -d;
        return 0;
    }
};
}  // namespace

const Entry* PhysicsWorld::Impl::CharacterEntry(const CharacterController& cc) const {
    // Null covers both a controller without a slot and a slot that holds no entry.
    auto it = colliders.find(Key(cc.handle()));
    return it == colliders.end() ? nullptr : it->second.entry.get();
}

CharacterFilter PhysicsWorld::Impl::FilterFor(const CharacterController& cc, const Entry& e) const {
    CharacterFilter f;
    f.self = e.body.get();
    f.owner = e.owner;
    f.layer = e.layer;
    return f;
}

// ---------------------------------------------------------------- PhysicsWorld

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                           RaycastHit* hit) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    // An infinite maxDistance passes and is cut to kFarDistance below.
    if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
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
        // The fraction runs from 0 to 1 over the cast length: 0.2 of a 50 unit ray is a distance
        // of 10.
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
    // Bullet does not report hits in order of distance. One collider can appear more than once, as
    // hits are not merged.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& position, float radius, int32_t layerMask) {
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    Impl& m = *impl_;
    m.Sync();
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

bool PhysicsWorld::SweepCharacter(const CharacterController& cc, const glm::vec3& from, const glm::vec3& to,
                                  SweepHit* hit) {
    const Entry* e = impl_->CharacterEntry(cc);
    if (!e || glm::length(to - from) < 1e-7f) return false;
    // The sweep only works for a convex shape, so a controller's entry must hold one.
    auto* shape = static_cast<const btConvexShape*>(e->btShape.get());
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
    // A separate object carries the shape, so trying positions does not move the character's own
    // body.
    btCollisionObject probe;
    probe.setCollisionShape(e->btShape.get());
    glm::vec3 at = center;
    // Each round undoes only the deepest overlap, so a corner between two walls may need several.
    // After four rounds the position reached is returned as it is.
    for (int i = 0; i < 4; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
        PenetrationCallback cb(m.FilterFor(cc, *e), &probe);
        m.dyn.contactTest(&probe, cb);
        if (cb.deepest >= -1e-4f) break;
        // Slightly more than the push, so rounding does not leave the capsule inside: 0.2 becomes
        // 0.2002.
        at += Glm(cb.push) * 1.001f;
    }
    return at;
}

// Brings the controller's body to its object's pose straight away, without waiting for a Sync.
// Without an entry there is nothing to move.
void PhysicsWorld::CharacterMoved(const CharacterController& cc) {
    auto it = impl_->colliders.find(Key(cc.handle()));
    if (it == impl_->colliders.end() || !it->second.entry) return;
    Entry& e = *it->second.entry;
    uint64_t chain;
    // Records the transform's stamp together with the new place, as WriteBack does for dynamic
    // bodies. chain is only there to receive the second result.
    ChainStamp(cc.gameObject()->transform, &e.poseStamp, &chain);
    impl_->Place(e, Impl::PoseOf(cc), false);
}

}  // namespace engine
