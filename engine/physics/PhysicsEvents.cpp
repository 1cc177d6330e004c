// Trigger and contact pairs: gathered from Bullet after each step, compared with the last
// step's, and dispatched as exits, enters, stays and collision enters.
#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physicsworld;

// Turns what Bullet found in a step into callbacks on components. Dispatch gathers the current
// trigger pairs and contacts, compares them with triggerPairs and contactPairs from the previous
// call, stores the new sets and only then calls out. Both stored lists stay sorted, because the
// merge and the binary searches rely on it. EndPairsOf edits the same lists when a collider leaves
// and parks its trigger exits in pendingExits. Callbacks may destroy objects or step again, so
// events carry handles that are resolved anew before each call.
bool PhysicsWorld::Impl::Overlapping(btCollisionObject* a, btCollisionObject* b) {
    btBroadphasePair* pair = dyn.getPairCache()->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle());
    if (!pair || !pair->m_algorithm) return false;
    manifolds.resize(0);
    pair->m_algorithm->getAllContactManifolds(manifolds);
    // The broadphase only knows that the boxes overlap. A point with negative distance proves that
    // the shapes do; one at exactly 0 does not count here.
    for (int i = 0; i < manifolds.size(); ++i)
        for (int j = 0; j < manifolds[i]->getNumContacts(); ++j)
            if (manifolds[i]->getContactPoint(j).getDistance() < 0) return true;
    return false;
}

glm::vec3 PhysicsWorld::Impl::VelocityOf(const btCollisionObject* o) {
    if (const auto* rb = btRigidBody::upcast(o)) return Glm(rb->getLinearVelocity());
    return glm::vec3(0);
}

// Leaves `now` sorted and free of duplicates, which the merge in Dispatch needs. A pair has the
// trigger on its first side and a kinematic or dynamic collider on its second, so two overlapping
// triggers give no pair.
void PhysicsWorld::Impl::GatherTriggerPairs(std::vector<TriggerPair>& now) {
    now.clear();
    // The trigger list is current unless the last sync ended with the structure still changing.
    auto each = [&](auto&& fn) {
        if (!slotsDirty) {
            for (ColliderSlot* s : triggerSlots) fn(*s);
        } else {
            for (auto& [k, s] : colliders) fn(s);
        }
    };
    each([&](ColliderSlot& s) {
        Entry* e = s.entry.get();
        if (!e || e->role != Role::Trigger) return;
        auto* ghost = btGhostObject::upcast(e->body.get());
        auto& others = ghost->getOverlappingPairs();
        for (int i = 0; i < others.size(); ++i) {
            Entry* oe = EntryOf(others[i]);
            if (!oe || oe->collider.IsNull() || (oe->role != Role::Kinematic && oe->role != Role::Dynamic)) continue;
            if (!Overlapping(ghost, others[i])) continue;
            now.push_back(TriggerPair{Side{e->collider, e->go, e->owner}, Side{oe->collider, oe->go, oe->owner}});
        }
    });
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const TriggerPair& a, const TriggerPair& b) { return a.Same(b); }),
              now.end());
}

// Fills the first `count` entries of `out`; entries past it are kept (with their point
// buffers) for the next step, so a steady scene gathers without touching the heap.
void PhysicsWorld::Impl::GatherContacts(std::vector<ContactPair>& out, size_t& count) {
    count = 0;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        Entry* e0 = EntryOf(m->getBody0());
        Entry* e1 = EntryOf(m->getBody1());
        if (!e0 || !e1 || e0->collider.IsNull() || e1->collider.IsNull()) continue;
        if (e0->role == Role::Trigger || e1->role == Role::Trigger) continue;
        if (e0->role != Role::Dynamic && e1->role != Role::Dynamic) continue;
        if (count == out.size()) out.emplace_back();
        ContactPair& cp = out[count];
        cp.contactsForA.clear();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet keeps points of a manifold while the surfaces are slightly apart, so a
            // manifold alone does not mean touching.
            if (pt.getDistance() > kTouchDistance) continue;
            // normalWorldOnB points from body1 towards body0.
            cp.contactsForA.push_back(ContactPoint{Glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                                   Glm(pt.m_normalWorldOnB), pt.getDistance()});
        }
        if (cp.contactsForA.empty()) continue;
        cp.a = Side{e0->collider, e0->go, e0->owner};
        cp.b = Side{e1->collider, e1->go, e1->owner};
        cp.velocityA = VelocityOf(m->getBody0());
        cp.velocityB = VelocityOf(m->getBody1());
        // Bullet may list the two bodies in either order. Putting the smaller key first gives a
        // pair the same key() every step: keys 7 and 3 are stored as a = 3, b = 7. Velocities swap
        // along, and normals are negated so that they keep pointing towards a.
        if (Key(cp.b.collider) < Key(cp.a.collider)) {
            std::swap(cp.a, cp.b);
            std::swap(cp.velocityA, cp.velocityB);
            for (ContactPoint& p : cp.contactsForA) p.normal = -p.normal;
        }
        ++count;
    }
    const auto end = out.begin() + static_cast<std::ptrdiff_t>(count);
    std::sort(out.begin(), end, [](const ContactPair& x, const ContactPair& y) { return x.key() < y.key(); });
    count = static_cast<size_t>(
        std::unique(out.begin(), end, [](const ContactPair& x, const ContactPair& y) { return x.key() == y.key(); }) -
        out.begin());
}

// A collider that may still take part in callbacks.
Collider* PhysicsWorld::Impl::LiveCollider(Handle h) const {
    Collider* c = ResolveCollider(h);
    return c && c->isActiveAndEnabled() && !c->gameObject()->isDestroyPending() ? c : nullptr;
}

// Calls fn on every active, enabled component of the side's object and of its body's object.
// `still` is asked before each call; when it says no, the rest of the event is dropped.
template <class Still, class Fn>
void PhysicsWorld::Impl::Deliver(const Side& side, const char* what, const Still& still, const Fn& fn) {
    // When the collider sits on its body's own object the second handle stays null, so that object
    // hears the event once.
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
        // The count is fixed here: a component added by a callback misses this event, and one
        // removed no longer resolves and is skipped.
        const size_t n = go->components().size();
        Handle* comps = onStack;
        if (n > kOnStack) {
            onHeap.resize(n);
            comps = onHeap.data();
        }
        for (size_t k = 0; k < n; ++k) comps[k] = go->components()[k]->handle();
        for (size_t k = 0; k < n; ++k) {
            const Handle ch = comps[k];
            Component* c = world.ResolveComponent(ch);
            if (!c || !c->isActiveAndEnabled() || c->gameObject()->isDestroyPending()) continue;
            if (!still()) return;
            world.Guard(c, what, [&] { fn(*c); });
        }
    }
}

void PhysicsWorld::Impl::DeliverTriggerEvent(EventKind kind, const TriggerPair& p) {
    if (kind == EventKind::Exit) {
        // An exit goes out even if the other collider is already gone, which is why it passes an
        // object handle instead of a Collider reference.
        auto always = [] { return true; };
        Deliver(p.trigger, "OnTriggerExit", always, [&](Component& c) { c.OnTriggerExit(p.other.go); });
        Deliver(p.other, "OnTriggerExit", always, [&](Component& c) { c.OnTriggerExit(p.trigger.go); });
        return;
    }
    const char* what = kind == EventKind::Enter ? "OnTriggerEnter" : "OnTriggerStay";
    // Asked again before each component, so a callback that disables or destroys either collider
    // ends the event for both sides.
    auto both = [&] { return LiveCollider(p.trigger.collider) && LiveCollider(p.other.collider); };
    auto call = [&](Component& c, Handle otherCollider) {
        Collider* other = LiveCollider(otherCollider);
        if (!other) return;
        if (kind == EventKind::Enter) c.OnTriggerEnter(*other);
        else c.OnTriggerStay(*other);
    };
    Deliver(p.trigger, what, both, [&](Component& c) { call(c, p.other.collider); });
    Deliver(p.other, what, both, [&](Component& c) { call(c, p.trigger.collider); });
}

void PhysicsWorld::Impl::DeliverCollision(const ContactPair& p) {
    auto both = [&] { return LiveCollider(p.a.collider) && LiveCollider(p.b.collider); };
    // Each side gets the other's velocity relative to its own: with a falling at -5 on y and b at
    // rest, forA holds 0 - (-5) = +5 and forB -5.
    Collision forA{Ref<Collider>::FromHandle(p.b.collider), p.velocityB - p.velocityA, p.contactsForA};
    Collision forB{Ref<Collider>::FromHandle(p.a.collider), p.velocityA - p.velocityB, p.contactsForA};
    for (ContactPoint& c : forB.contacts) c.normal = -c.normal;
    Deliver(p.a, "OnCollisionEnter", both, [&](Component& c) { c.OnCollisionEnter(forA); });
    Deliver(p.b, "OnCollisionEnter", both, [&](Component& c) { c.OnCollisionEnter(forB); });
}

void PhysicsWorld::Impl::Dispatch() {
    // A callback that steps the simulation again gets lists of its own.
    DispatchScratch nested;
    // The outer call is still iterating over scratch while its callbacks run, so a nested call
    // must not refill it.
    DispatchScratch& d = dispatching ? nested : scratch;
    const bool outer = !dispatching;
    dispatching = true;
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
    // EndPairsOf already took these out of triggerPairs, so the merge cannot report them twice.
    // They go first: a pair that ended and overlaps again hears its exit before its new enter.
    for (const TriggerPair& p : pendingExits) events.emplace_back(EventKind::Exit, p);
    pendingExits.clear();
    auto& enters = d.enters;
    auto& stays = d.stays;
    enters.clear();
    stays.clear();
    size_t i = 0, j = 0;
    // Merges two sorted lists. With A, B from last time and B, C now: A is smaller than B and
    // exits, B matches and stays, C is left over and enters.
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
    // The new state is in place before any callback runs, so a nested Dispatch or an EndPairsOf
    // works on current pairs.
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
        // Contacts come sorted by key, so keys is sorted as well and can serve the next binary
        // search as contactPairs.
        keys.push_back(c.key());
        if (!std::binary_search(contactPairs.begin(), contactPairs.end(), c.key())) contactEnters.push_back(&c);
    }
    contactPairs.swap(keys);

    for (const auto& [kind, p] : events) {
        if (kind == EventKind::Enter && !(LiveCollider(p.trigger.collider) && LiveCollider(p.other.collider))) {
            // Gone before its enter was heard: no pair, so no exit later either.
            auto it = std::lower_bound(triggerPairs.begin(), triggerPairs.end(), p);
            if (it != triggerPairs.end() && it->Same(p)) triggerPairs.erase(it);
            // An earlier callback may have led to EndPairsOf, which moves the pair from
            // triggerPairs to pendingExits, so both places are searched.
            std::erase_if(pendingExits, [&p = p](const TriggerPair& q) { return q.Same(p); });
            continue;
        }
        DeliverTriggerEvent(kind, p);
    }
    for (const ContactPair* c : contactEnters) DeliverCollision(*c);
}

// Ends the pairs of a collider leaving the simulation; their exits come with the next step.
void PhysicsWorld::Impl::EndPairsOf(Handle collider) {
    auto involved = [&](const TriggerPair& p) { return p.trigger.collider == collider || p.other.collider == collider; };
    for (const TriggerPair& p : triggerPairs)
        if (involved(p)) pendingExits.push_back(p);
    // erase_if keeps the order of what remains, so the list is still sorted.
    std::erase_if(triggerPairs, involved);
    uint64_t k = Key(collider);
    // Contacts have no exit event. Forgetting the pair makes the next touch count as a new enter.
    std::erase_if(contactPairs, [&](const auto& kp) { return kp.first == k || kp.second == k; });
}
}  // namespace engine
