// Entries and slots: building, placing and dropping the Bullet object of one collider or
// rigid body, resolving which role each collider plays, and bringing one slot up to date.
// The public add/remove and velocity calls live here too.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/base/Debug.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physicsworld;

namespace {

// Sizes must be finite and above 1e-6, so an object scaled flat on one axis or holding a NaN is
// rejected before MakeShape sees it. UpdateCollider and UpdateBody both rely on this check.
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
            // Bullet wants the length between the cap centres, while dims.y includes the caps:
            // radius 0.5 and height 2 give 1. At height 1 or less nothing is left between the
            // caps, and the shape becomes a plain sphere of the same radius.
            float cylinder = s.dims.y - 2 * r;
            if (cylinder <= 1e-5f) return std::make_unique<btSphereShape>(r);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

}  // namespace

// Hashes the transform and all its parents in one walk. The pose stamp mixes in versions and
// addresses, the chain stamp addresses alone. Moving an ancestor therefore changes just the pose,
// while re-parenting changes both, which lets the update methods tell a move from a change of
// hierarchy.
void physicsworld::ChainStamp(const Transform& t, uint64_t* pose, uint64_t* chain) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t p = 1469598103934665603ull, c = p;
    for (const Transform* x = &t; x; x = x->parent()) {
        auto addr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(x));
        p = ((p ^ x->version()) * kPrime ^ addr) * kPrime;
        c = (c ^ addr) * kPrime;
    }
    *pose = p;
    *chain = c;
}

// Rigid bodies go in through their own call so that Bullet simulates them. Drop makes the same
// distinction on removal, and the two keep objectCount balanced.
void PhysicsWorld::Impl::AddToWorld(Entry& e, int group, int mask) {
    if (auto* rb = btRigidBody::upcast(e.body.get())) dyn.addRigidBody(rb, group, mask);
    else dyn.addCollisionObject(e.body.get(), group, mask);
    ++objectCount;
}

// Takes the object out of the Bullet world before freeing it, because the world holds a raw
// pointer to it. An empty slot is accepted, and the slot is empty afterwards.
void PhysicsWorld::Impl::Drop(std::unique_ptr<Entry>& e) {
    if (!e) return;
    if (auto* rb = btRigidBody::upcast(e->body.get())) dyn.removeRigidBody(rb);
    else dyn.removeCollisionObject(e->body.get());
    --objectCount;
    e.reset();
}

// An upright shape gets the identity rotation, yet its centre still goes through the object's full
// transform, so rotating the object can move an off-centre capsule.
btTransform PhysicsWorld::Impl::PoseOf(const Collider& c) {
    const Transform& t = c.gameObject()->transform;
    glm::quat q = c.followsRotation() ? t.rotation() : glm::quat(1, 0, 0, 0);
    return btTransform(Bt(q), Bt(t.TransformPoint(c.center)));
}

// A teleport also moves the interpolation transform and wakes the body. Without it the old
// interpolation transform stays, and Bullet derives a kinematic body's velocity from the
// difference at the next step. The bounds are refreshed at once, so the broadphase does not keep
// the old place.
void PhysicsWorld::Impl::Place(Entry& e, const btTransform& pose, bool teleport) {
    e.body->setWorldTransform(pose);
    if (auto* rb = btRigidBody::upcast(e.body.get()); rb && teleport) {
        rb->setInterpolationWorldTransform(pose);
        rb->activate(true);
    }
    dyn.updateSingleAabb(e.body.get());
}

// Builds the Bullet object for a collider that has a slot of its own. The body keeps raw pointers
// to the shape and to the entry, so both must stay at their addresses until Drop; that is why the
// entry is held by unique_ptr.
std::unique_ptr<Entry> PhysicsWorld::Impl::BuildColliderEntry(const Collider& c, const ColliderSlot& s,
                                                              const ColliderShape& shape, const glm::vec3& scale,
                                                              uint64_t poseStamp) {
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
            e->body->setActivationState(ISLAND_SLEEPING);
            break;
        }
        case Role::Trigger: {
            e->body = std::make_unique<btGhostObject>();
            // A trigger with an owner moves along with that body, so it is flagged kinematic and
            // kept awake. One without an owner is static and may sleep.
            bool moving = !s.owner.IsNull();
            e->body->setCollisionFlags(e->body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                       (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
            e->body->setActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            break;
        }
        case Role::Kinematic: {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e->btShape.get());
            // Starting at the real pose gives the interpolation transform the same value, so the
            // first step sees no jump from the origin and derives no false velocity from it.
            info.m_startWorldTransform = pose;
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
            e->body = std::move(rb);
            break;
        }
        // Neither role has an entry on the collider side: a dynamic body's shape is built by
        // BuildBodyEntry and stored in the body's slot.
        case Role::Dynamic:
        case Role::None: return nullptr;
    }
    e->body->setCollisionShape(e->btShape.get());
    e->body->setWorldTransform(pose);
    e->body->setUserPointer(e.get());
    // With these masks static colliders meet dynamic bodies alone, triggers meet kinematic and
    // dynamic ones, and two kinematic colliders do not ask for each other.
    switch (s.role) {
        case Role::Static: AddToWorld(*e, kStaticGroup, kDynamicGroup); break;
        case Role::Trigger: AddToWorld(*e, kTriggerGroup, kKinematicGroup | kDynamicGroup); break;
        default: AddToWorld(*e, kKinematicGroup, kDynamicGroup | kTriggerGroup); break;
    }
    dyn.updateSingleAabb(e->body.get());
    return e;
}

// Builds the simulated body around its primary collider. The body's origin is that collider's
// centre, which Bullet takes as the centre of mass: with center (0, 1, 0) on an unscaled,
// unrotated object at the origin, the body sits at (0, 1, 0).
std::unique_ptr<Entry> PhysicsWorld::Impl::BuildBodyEntry(const Rigidbody& rb, const Collider* primary,
                                                          const ColliderShape& shape, const glm::vec3& scale,
                                                          uint64_t poseStamp, const glm::vec3& velocity) {
    auto e = std::make_unique<Entry>();
    e->collider = primary ? primary->handle() : Handle{};
    e->go = rb.gameObject()->handle();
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
    // Bullet treats a mass of 0 as immovable, so a non-positive or non-finite mass falls back to
    // 1. ApplyBodySettings uses the same rule.
    float mass = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    e->btShape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e->btShape.get(), inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    body->setLinearVelocity(Bt(velocity));
    // Fast bodies sweep a sphere between steps instead of skipping thin walls.
    float smallest = shape.type == ColliderShape::Type::Box ? std::min({shape.dims.x, shape.dims.y, shape.dims.z}) : shape.dims.x;
    // For a box with half extents (1, 0.2, 1) the smallest is 0.2, so sweeping starts at 0.1 units
    // of motion per step with a sphere of radius 0.08, which fits inside the box.
    body->setCcdMotionThreshold(smallest * 0.5f);
    body->setCcdSweptSphereRadius(smallest * 0.4f);
    body->setUserPointer(e.get());
    e->body = std::move(body);
    // Without a primary collider the mask is 0: the body still falls and keeps its velocity but
    // asks to collide with nothing.
    AddToWorld(*e, kDynamicGroup, primary ? (kSolidGroups | kTriggerGroup) : 0);
    dyn.updateSingleAabb(e->body.get());
    return e;
}

// Compares each field with the value last applied, kept in the slot, and touches Bullet just for
// those that differ. The slot must hold an entry. After a rebuild UpdateBody spoils the remembered
// values so that the new body receives its settings.
void PhysicsWorld::Impl::ApplyBodySettings(BodySlot& b, const Rigidbody& rb) {
    auto* body = btRigidBody::upcast(b.entry->body.get());
    float mass = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f;
    if (mass != b.mass) {
        btVector3 inertia(0, 0, 0);
        b.entry->btShape->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        body->updateInertiaTensor();
        b.mass = mass;
    }
    if (rb.useGravity != b.useGravity || gravity != b.gravity) {
        // The flag stops Bullet from putting the world's gravity back on this body, and the
        // explicit zero clears what it already had. Waking it matters because a sleeping body
        // would ignore the change.
        body->setFlags(rb.useGravity ? (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
        body->setGravity(rb.useGravity ? Bt(gravity) : btVector3(0, 0, 0));
        b.useGravity = rb.useGravity;
        b.gravity = gravity;
        body->activate(true);
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this
        // conversion yields a decay of exp(-drag * time). Drag 1 becomes about 0.632 and leaves
        // about 37% of the speed after one second. Negative or non-finite drag counts as none.
        auto damping = [](float d) { return d > 0 && std::isfinite(d) ? 1.0f - std::exp(-d) : 0.0f; };
        body->setDamping(damping(rb.drag), damping(rb.angularDrag));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
    }
    if (rb.freezeRotation != b.freezeRotation) {
        body->setAngularFactor(rb.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
        // A zero angular factor blocks new spin but does not remove the spin the body already has.
        if (rb.freezeRotation) body->setAngularVelocity(btVector3(0, 0, 0));
        b.freezeRotation = rb.freezeRotation;
    }
}

// Saves the velocity in the Rigidbody component before the Bullet body is destroyed, so a body
// built later can start with it. When the component is already gone there is nowhere to save it
// and the entry is just dropped.
void PhysicsWorld::Impl::DropBody(BodySlot& b) {
    if (!b.entry) return;
    if (Rigidbody* rb = Live(b))
        rb->StoreVelocity(Glm(btRigidBody::upcast(b.entry->body.get())->getLinearVelocity()));
    Drop(b.entry);
    b.mass = b.drag = b.angularDrag = -1;
}

// Gives the handle of the nearest object, from the collider's own upwards, that carries a
// MovingBody. A null handle means static geometry.
void PhysicsWorld::Impl::FindOwner(const Collider& c, Handle* owner) {
    for (const GameObject* g = c.gameObject(); g; g = g->parent())
        for (const auto& comp : g->components())
            if (dynamic_cast<const MovingBody*>(comp.get())) {
                *owner = g->handle();
                return;
            }
    *owner = {};
}

Collider* PhysicsWorld::Impl::ResolveCollider(Handle h) const { return dynamic_cast<Collider*>(world.ResolveComponent(h)); }

// The raw pointer is handed out only while the handle still resolves to that same component, so a
// destroyed collider yields nullptr and is not dereferenced.
Collider* PhysicsWorld::Impl::Live(const ColliderSlot& s) const {
    return world.ResolveComponent(s.handle) == s.collider ? s.collider : nullptr;
}

Rigidbody* PhysicsWorld::Impl::Live(const BodySlot& b) const {
    return world.ResolveComponent(b.handle) == b.rigidbody ? b.rigidbody : nullptr;
}

// Works out the role of every registered collider. Bodies go first, because the collider pass must
// know which colliders were picked as primaries. Only slots change here; UpdateCollider and
// UpdateBody then rebuild entries whose role or primary no longer fits.
void PhysicsWorld::Impl::ResolveStructure() {
    structureDirty = false;
    slotsDirty = true;
    movingEpoch = MovingBody::epoch();
    std::unordered_set<uint64_t> primaries;
    for (auto& [k, b] : bodies) {
        Rigidbody* rb = Live(b);
        if (!rb) continue;
        b.kinematicSeen = rb->isKinematic;
        b.dynamic = !rb->isKinematic;
        b.primary = {};
        uint64_t pose;
        ChainStamp(rb->gameObject()->transform, &pose, &b.chain);
        // A kinematic body gets no primary, so its solid colliders become kinematic entries of
        // their own through their owner.
        if (!b.dynamic) continue;
        for (const auto& comp : rb->gameObject()->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            // The primary is the first registered, solid, non-character collider on the body's own
            // object. With a box followed by a sphere on one dynamic body, the box becomes the
            // simulated shape and the sphere a kinematic entry; solid colliders on child objects
            // are kinematic too.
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
        // The character test must come before the trigger test, since a character mover stays
        // solid whatever its isTrigger says.
        if (s.isCharacter) s.role = Role::Kinematic;
        else if (c->isTrigger) s.role = Role::Trigger;
        else if (primaries.count(k)) s.role = Role::None;
        else s.role = s.owner.IsNull() ? Role::Static : Role::Kinematic;
    }
}

// Brings one collider's entry in line with its component. A changed trigger flag or parent chain
// makes the role stale, so the method then just requests ResolveStructure and leaves the entry as
// it is.
void PhysicsWorld::Impl::UpdateCollider(ColliderSlot& s) {
    ++s.syncs;
    Collider* c = Live(s);
    if (!c) {
        Drop(s.entry);
        return;
    }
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
    // The shape of a primary collider lives in its body's entry; a second object here would
    // overlap it.
    if (s.role == Role::None) {
        Drop(s.entry);
        return;
    }
    Entry* e = s.entry.get();
    // An unchanged pose stamp means no transform in the chain changed, so the stored scale is
    // reused.
    glm::vec3 scale = e && e->poseStamp == pose ? e->scale : go->transform.lossyScale();
    ColliderShape shape = c->WorldShape(scale);
    // These values are fixed when an entry is built, so a difference in one of them needs a new
    // entry. A change of pose or centre is handled further down by moving the existing one.
    if (!e || e->role != s.role || e->layer != go->layer || !(e->shape == shape) || e->owner != s.owner) {
        Drop(s.entry);
        if (!Usable(shape)) {
            // Reports a bad size once. The flag is cleared as soon as the shape is usable, so a
            // later failure is reported again.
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
    // The centre is compared on its own because editing it does not touch the transform and so
    // leaves the stamp unchanged.
    if (pose != e->poseStamp || c->center != e->center) {
        e->poseStamp = pose;
        e->scale = scale;
        e->center = c->center;
        Place(*e, PoseOf(*c), false);
    }
}

// Brings one rigid body's entry in line with its component. As in UpdateCollider, a change of
// isKinematic or of the parent chain stops the update and requests ResolveStructure.
void PhysicsWorld::Impl::UpdateBody(BodySlot& b) {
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
        // A kinematic body has no entry here. Its last velocity is stored, ready for a return to
        // dynamic.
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
        // A body without a usable primary gets a sphere of radius 0.05. It exists to give the body
        // a shape and inertia; BuildBodyEntry lets it collide with nothing.
        shape = ColliderShape{ColliderShape::Type::Sphere, glm::vec3(0.05f, 0, 0), 1};
    }
    glm::vec3 center = primary ? primary->center : glm::vec3(0);
    Handle primaryHandle = primary ? primary->handle() : Handle{};
    if (!e || !(e->shape == shape) || e->layer != go->layer || e->collider != primaryHandle || e->center != center) {
        glm::vec3 v = rb->storedVelocity();
        // The live body's velocity is newer than the stored one and must be read before Drop
        // destroys that body.
        if (e) v = Glm(btRigidBody::upcast(e->body.get())->getLinearVelocity());
        Drop(b.entry);
        b.mass = b.drag = b.angularDrag = -1;
        // Storing the opposite of both flags makes ApplyBodySettings see a difference and set
        // gravity and rotation on the new body.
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

// ---------------------------------------------------------------- PhysicsWorld

size_t PhysicsWorld::bodyCount() const { return impl_->objectCount; }

// Counts UpdateCollider calls, including those that returned early. An unregistered collider gives
// 0, and removing a collider discards its count.
uint64_t PhysicsWorld::SyncCount(const Collider& c) const {
    auto it = impl_->colliders.find(Key(c.handle()));
    return it == impl_->colliders.end() ? 0 : it->second.syncs;
}

// Returns false and leaves lo and hi untouched when the collider has no entry of its own, as for
// the primary collider of a dynamic body.
bool PhysicsWorld::BodyBounds(const Collider& c, glm::vec3* lo, glm::vec3* hi) const {
    auto it = impl_->colliders.find(Key(c.handle()));
    if (it == impl_->colliders.end() || !it->second.entry) return false;
    const btBroadphaseProxy* proxy = it->second.entry->body->getBroadphaseHandle();
    if (!proxy) return false;
    *lo = Glm(proxy->m_aabbMin);
    *hi = Glm(proxy->m_aabbMax);
    return true;
}

bool PhysicsWorld::HasBody(const Collider& c) const {
    auto it = impl_->colliders.find(Key(c.handle()));
    return it != impl_->colliders.end() && it->second.entry != nullptr;
}

// Only records the collider; its Bullet object is built later by UpdateCollider, once
// ResolveStructure has given it a role. Adding the same collider again reuses its slot.
void PhysicsWorld::AddCollider(Collider* c) {
    ColliderSlot& s = impl_->colliders[Key(c->handle())];
    s.handle = c->handle();
    s.collider = c;
    s.isCharacter = dynamic_cast<CharacterController*>(c) != nullptr;
    impl_->structureDirty = true;
    impl_->slotsDirty = true;
}

// Removes the Bullet object at once and ends the collider's pairs. Roles are worked out again
// because this may have been a body's primary, in which case another collider can take its place.
void PhysicsWorld::RemoveCollider(Collider* c) {
    auto it = impl_->colliders.find(Key(c->handle()));
    if (it == impl_->colliders.end()) return;
    impl_->Drop(it->second.entry);
    impl_->colliders.erase(it);
    impl_->EndPairsOf(c->handle());
    impl_->structureDirty = true;
    impl_->slotsDirty = true;
}

// Just queues the key, and ignores colliders that are not registered. The same key may be queued
// more than once.
void PhysicsWorld::ColliderChanged(const Collider& c) {
    if (impl_->colliders.count(Key(c.handle()))) impl_->changedColliders.push_back(Key(c.handle()));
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
    // The primary's handle is copied first, because DropBody destroys the entry that holds it and
    // the pairs are ended afterwards.
    Handle primary = it->second.entry ? it->second.entry->collider : Handle{};
    impl_->DropBody(it->second);
    impl_->bodies.erase(it);
    if (!primary.IsNull()) impl_->EndPairsOf(primary);
    impl_->structureDirty = true;
}

// Returns false without writing velocity when the body has no entry, for example while it is
// kinematic or not yet built.
bool PhysicsWorld::GetBodyVelocity(const Rigidbody& rb, glm::vec3* velocity) const {
    auto it = impl_->bodies.find(Key(rb.handle()));
    if (it == impl_->bodies.end() || !it->second.entry) return false;
    *velocity = Glm(btRigidBody::upcast(it->second.entry->body.get())->getLinearVelocity());
    return true;
}

bool PhysicsWorld::SetBodyVelocity(const Rigidbody& rb, const glm::vec3& velocity) {
    auto it = impl_->bodies.find(Key(rb.handle()));
    if (it == impl_->bodies.end() || !it->second.entry) return false;
    auto* body = btRigidBody::upcast(it->second.entry->body.get());
    body->setLinearVelocity(Bt(velocity));
    // A sleeping body is not moved by Bullet, so without waking it the new velocity would have no
    // effect.
    body->activate(true);
    return true;
}
}  // namespace engine
