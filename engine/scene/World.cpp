/*
 * Runs the life of a world's objects: creates, wakes, updates, copies and frees them, and drives a
 * frame through Step. Objects and components sit in slots found by index and generation, so a
 * handle to a freed one resolves to null. Component hooks run through Guard and may change the
 * world under the loop that calls them, which is why such loops walk snapshots of handles or a
 * count taken beforehand. Destroy only marks and queues; FlushDestroyed frees later. New objects
 * are activated at once or, while activation is suspended, together when ResumeActivation ends the
 * last suspension.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/Debug.h"

namespace engine {
namespace {
World* g_current = nullptr;

// Input reads its own current pointer; it follows the current world.
void SetCurrentWorld(World* w) {
    g_current = w;
    Input::SetCurrent(w ? &w->input : nullptr);
}

// Each world starts its slot generations at its own base, so a handle kept from an earlier
// world (a static manager slot in a test, say) never resolves in a later one.
uint32_t g_worldSerial = 0;

// Rewrites references that point inside a copied tree to point inside the copy.
class RemapReflector final : public Reflector {
public:
    RemapReflector(const std::unordered_map<Handle, Handle>& objects, const std::unordered_map<Handle, Handle>& comps)
        : objects_(objects), comps_(comps) {}
    // A Ref to a Transform holds the handle of its object, so only component refs look in comps_.
    // A handle missing from the map points outside the copied tree, or is null, and is left alone.
    void RefField(const char*, RefSlot slot) override {
        const auto& map = slot.target == RefTarget::Component ? comps_ : objects_;
        auto it = map.find(*slot.handle);
        if (it != map.end()) *slot.handle = it->second;
    }
    void BindingField(const char*, MethodBinding& b) override {
        auto it = comps_.find(b.target.handle());
        if (it != comps_.end()) b.target = Ref<Component>::FromHandle(it->second);
    }
    // The base version does nothing, so without this override, and the one for records, refs held
    // in lists or nested records would still point at the source tree.
    void ArrayField(const char*, ArrayAccess& a) override {
        for (size_t i = 0; i < a.size(); ++i) a.visit(i, *this);
    }
    void RecordField(const char*, RecordAccess& r) override { r.visit(*this); }

private:
    const std::unordered_map<Handle, Handle>& objects_;
    const std::unordered_map<Handle, Handle>& comps_;
};

// Keeps the list sorted by creation sequence. A component newer than the last entry is appended;
// one created early but woken late is placed by search, as 5 goes between 3 and 7 in 3, 7, 9.
void InsertBySeq(std::vector<Component*>& list, Component* c, uint64_t (*seq)(const Component*)) {
    if (list.empty() || (list.back() && seq(list.back()) < seq(c))) {
        list.push_back(c);
        return;
    }
    auto it = std::lower_bound(list.begin(), list.end(), c, [&](const Component* a, const Component* b) {
        return a && seq(a) < seq(b);
    });
    list.insert(it, c);
}
}  // namespace

namespace detail {
// Refs resolve against the current world only, so the world they belong to must be current when
// they are followed. With no current world they all read as absent.
GameObject* ResolveObject(Handle h) { return g_current ? g_current->ResolveObject(h) : nullptr; }
Component* ResolveComponent(Handle h) { return g_current ? g_current->ResolveComponent(h) : nullptr; }
Handle HandleOfObject(const GameObject* go) { return go->handle(); }
Handle HandleOfTransform(const Transform* t) { return t->gameObject()->handle(); }
Handle HandleOfComponent(const Component* c) { return c->handle(); }
Transform* TransformOf(GameObject* go) { return &go->transform; }
void ThrowAbsent(const char* typeName) { throw EngineError(std::string("reference to an absent ") + typeName); }
}  // namespace detail

World::World() : routines_(RoutineClock{time.time, time.realtimeSinceStartup, time.frameCount}, *this) {
    // The first world starts at generation 65537 and the second at 131073, so equal slot indexes
    // in two worlds carry different generations until one slot has been freed 65536 times.
    baseGeneration_ = 1 + (++g_worldSerial) * 0x10000u;
    objects_.emplace_back();     // slot 0 is the null handle
    components_.emplace_back();
    previousCurrent_ = g_current;
    SetCurrentWorld(this);
}

World::~World() {
    // Hooks run by the teardown follow refs, which need this world to be current. Afterwards the
    // world that was current comes back; if that was this one, the world that was current before
    // its construction takes over.
    World* saved = g_current;
    SetCurrentWorld(this);
    DestroyEverything();
    SetCurrentWorld(saved == this ? previousCurrent_ : saved);
}

World* World::Current() { return g_current; }

// Routine owners are components, keyed by handle.
int World::RoutineCount(RoutineOwner owner) const {
    Component* c = ResolveComponent(Handle::FromKey(owner));
    return c ? c->routineCount_ : 0;
}

void World::AddRoutineCount(RoutineOwner owner, int delta) {
    if (Component* c = ResolveComponent(Handle::FromKey(owner))) c->routineCount_ += delta;
}

std::string World::RoutineOwnerName(RoutineOwner owner) const {
    Component* c = ResolveComponent(Handle::FromKey(owner));
    return c ? c->DebugName() : std::string("(no owner)");
}

// ---------------------------------------------------------------- slots and resolution

GameObject* World::ResolveObject(Handle h) const {
    // Index 0 belongs to the null handle. The generation check turns away a handle whose slot has
    // since been freed, and perhaps given to another object.
    if (h.index == 0 || h.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[h.index];
    return s.generation == h.generation ? s.object.get() : nullptr;
}

Component* World::ResolveComponent(Handle h) const {
    if (h.index == 0 || h.index >= components_.size()) return nullptr;
    const ComponentSlot& s = components_[h.index];
    return s.generation == h.generation ? s.component : nullptr;
}

size_t World::objectCount() const {
    size_t n = 0;
    // Free slots hold no object, and template trees are not part of the scene, so neither is
    // counted.
    for (size_t i = 1; i < objects_.size(); ++i)
        if (objects_[i].object && !objects_[i].object->template_) ++n;
    return n;
}

GameObject* World::NewObject(std::string name, GameObject* parent, bool active, bool isTemplate) {
    uint32_t index;
    // A reused slot keeps the generation that freeing it raised. Setting baseGeneration_ again
    // here would let old handles resolve to the new object.
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
        objects_.back().generation = baseGeneration_;
    }
    ObjectSlot& slot = objects_[index];
    slot.object.reset(new GameObject(this));
    GameObject* go = slot.object.get();
    go->handle_ = Handle{index, slot.generation};
    go->name = std::move(name);
    go->activeSelf_ = active;
    // Whatever is created under a template is a template too, even through CreateObject, and so
    // gets no activation.
    go->template_ = isTemplate || (parent && parent->template_);
    go->parent_ = parent;
    if (parent) parent->children_.push_back(go);
    else if (go->template_) templateRoots_.push_back(go);
    else roots_.push_back(go);
    if (suspendDepth_ > 0 && !go->template_) suspendedCreated_.push_back(go);
    return go;
}

GameObject* World::CreateObject(std::string name, GameObject* parent, bool active) {
    return NewObject(std::move(name), parent, active, false);
}

std::shared_ptr<Template> World::CreateTemplate(std::string name) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->root = NewObject(std::move(name), nullptr, true, true);
    templates_.push_back(t);
    return t;
}

// Takes ownership: the object holds the component, and the slot keeps a raw pointer for lookup. On
// a template no hook runs; while activation is suspended the object is queued for ResumeActivation
// instead.
Component* World::RegisterComponent(GameObject* go, std::unique_ptr<Component> owned) {
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<uint32_t>(components_.size());
        components_.emplace_back();
        components_.back().generation = baseGeneration_;
    }
    Component* c = owned.get();
    components_[index].component = c;
    c->go_ = go;
    c->handle_ = Handle{index, components_[index].generation};
    c->creationSeq_ = nextCreationSeq_++;
    go->components_.push_back(std::move(owned));
    if (go->template_) return c;
    if (suspendDepth_ > 0) {
        suspendedCreated_.push_back(go);
        return c;
    }
    // Only the new component needs its activation; the rest of the object already had theirs.
    auto activate = [&] {
        // Awake needs an active object but does not ask whether the component is enabled, so a
        // disabled one gets Awake without OnEnable. On an inactive object it waits for a later
        // Refresh.
        if (go->activeInHierarchy() && !c->awoken_) {
            c->awoken_ = true;
            ListComponent(c);
            Guard(c, "Awake", [&] { c->Awake(); });
        }
        OnEnabledChanged(c);
    };
    activate();
    return c;
}

// ---------------------------------------------------------------- activation

void World::SuspendActivation() { ++suspendDepth_; }

void World::ResumeActivation() {
    // Suspensions nest: only the call that brings the depth back to 0 activates, and a call
    // without an open suspension does nothing.
    if (suspendDepth_ == 0 || --suspendDepth_ > 0) return;
    std::vector<GameObject*> created;
    // Taken out first, because hooks run below may suspend again and fill suspendedCreated_ anew.
    created.swap(suspendedCreated_);
    std::unordered_set<Handle> set;
    for (GameObject* g : created) set.insert(g->handle_);
    std::unordered_set<Handle> done;
    for (GameObject* g : created) {
        Handle h = g->handle_;
        GameObject* live = ResolveObject(h);
        if (!live || done.count(h)) continue;
        done.insert(h);
        // Refresh walks down to the children, so if a parent and its child were both created, only
        // the parent starts a walk. The same object can be queued several times, once for itself
        // and once per component, hence the done set.
        bool topmost = !live->parent_ || !set.count(live->parent_->handle_);
        if (topmost) Refresh(live);
    }
}

void World::OnActiveChanged(GameObject* go) {
    if (suspendDepth_ > 0 || go->template_) return;
    if (go->parent_ && !go->parent_->activeInHierarchy()) return;  // nothing changes below an inactive parent
    Refresh(go);
}

// Compares the wanted state with what the component was last told, so OnEnable and OnDisable
// alternate however often this is called. The flag changes before the hook runs, so a nested call
// from inside the hook sees the new state and does not deliver it twice.
void World::OnEnabledChanged(Component* c) {
    GameObject* go = c->go_;
    if (suspendDepth_ > 0 || go->template_) return;
    bool want = c->enabled_ && go->activeInHierarchy() && !c->destroyPending_ && !go->destroyPending_;
    if (want && !c->enableDelivered_) {
        c->enableDelivered_ = true;
        // Start comes once in a component's life. The pendingStart_ flag keeps one that is
        // disabled and enabled again before RunStarts from being queued twice.
        if (!c->started_ && !c->pendingStart_) {
            c->pendingStart_ = true;
            pendingStart_.push_back(c);
        }
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    } else if (!want && c->enableDelivered_) {
        c->enableDelivered_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

// Brings an object and everything below it in line with its active state: Awake where it is still
// due, then OnEnable or OnDisable, components before children.
void World::Refresh(GameObject* go) {
    Handle h = go->handle_;
    // Snapshot by handle: hooks may add or destroy components and children.
    std::vector<Handle> comps;
    comps.reserve(go->components_.size());
    for (const auto& c : go->components_) comps.push_back(c->handle_);
    for (Handle ch : comps) {
        Component* c = ResolveComponent(ch);
        if (!c || !ResolveObject(h)) continue;
        // Read again for each component, since the hook just run may have switched the object on
        // or off.
        bool active = go->activeInHierarchy();
        // Routines are stopped here when the object is inactive; OnEnabledChanged does not touch
        // them when only the component is disabled.
        if (!active && c->routineCount_ > 0) routines_.StopAll(c->handle_.Key());
        if (active && !c->awoken_ && !c->destroyPending_) {
            c->awoken_ = true;
            ListComponent(c);
            Guard(c, "Awake", [&] { c->Awake(); });
        }
        OnEnabledChanged(c);
    }
    if (!ResolveObject(h)) return;
    std::vector<Handle> kids;
    kids.reserve(go->children_.size());
    for (GameObject* k : go->children_) kids.push_back(k->handle_);
    // A child that a hook has destroyed or moved elsewhere is skipped, since this walk covers only
    // what is still under go.
    for (Handle kh : kids)
        if (GameObject* k = ResolveObject(kh); k && k->parent_ == go) Refresh(k);
}

void World::ListComponent(Component* c) {
    if (c->listed_) return;
    c->listed_ = true;
    // Merged before the next pass, so a pass never sees its list shift under it.
    if (c->hookMask() & (kHookUpdate | kHookFixedUpdate)) toList_.push_back(c);
}

void World::PrepareLists() {
    // Destroyed components leave nulls in the lists. They go first, so that the insertions below
    // work on a sorted list without gaps.
    if (listsDirty_) {
        std::erase(fixedList_, nullptr);
        std::erase(updateList_, nullptr);
        listsDirty_ = false;
    }
    if (toList_.empty()) return;
    auto seq = [](const Component* x) { return x->creationSeq_; };
    for (Component* c : toList_) {
        uint32_t mask = c->hookMask();
        if (mask & kHookUpdate) InsertBySeq(updateList_, c, seq);
        if (mask & kHookFixedUpdate) InsertBySeq(fixedList_, c, seq);
    }
    toList_.clear();
}

// ---------------------------------------------------------------- hierarchy

void World::DetachFromParent(GameObject* go) {
    auto& list = go->parent_ ? go->parent_->children_ : (go->template_ ? templateRoots_ : roots_);
    auto it = std::find(list.begin(), list.end(), go);
    if (it != list.end()) list.erase(it);
    go->parent_ = nullptr;
}

void World::ReparentInternal(GameObject* go, GameObject* newParent) {
    // Template trees get no hooks and scene objects do, so a tree has to stay on its side.
    // Becoming a root is allowed on both sides, as each has its own root list.
    if (newParent && newParent->template_ != go->template_) {
        Debug::LogError("cannot move " + go->path() + " between a template and the scene");
        return;
    }
    DetachFromParent(go);
    go->parent_ = newParent;
    if (newParent) newParent->children_.push_back(go);
    else if (go->template_) templateRoots_.push_back(go);
    else roots_.push_back(go);
    // The new parent may be active where the old one was not, or the other way round, so the whole
    // moved subtree is checked again.
    if (suspendDepth_ == 0 && !go->template_) Refresh(go);
}

void World::SetSiblingIndexInternal(GameObject* go, int index) {
    auto& list = go->parent_ ? go->parent_->children_ : (go->template_ ? templateRoots_ : roots_);
    auto it = std::find(list.begin(), list.end(), go);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after the object has been taken out: moving A to 1 in A, B, C
    // gives B, A, C. Negative values mean the front and too large ones the end.
    size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<long>(at), go);
}

// For "/A/B" it looks for roots named A and asks each for the child path "B". Root names need not
// be unique, so when one root lacks the path the next with that name is tried.
GameObject* World::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name != first) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* g = r->FindChild(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    // Pushing roots and children in reverse makes the stack yield them in sibling order, parents
    // first, so FindWithTag returns the first match in that order. An inactive object hides its
    // whole subtree, and templates are not in roots_ at all.
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->activeSelf_) continue;
        if (g->tag == tag) out.push_back(g);
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// ---------------------------------------------------------------- copies

GameObject* World::CopyTree(const GameObject& src, GameObject* parent, std::unordered_map<Handle, Handle>& objMap,
                            std::unordered_map<Handle, Handle>& compMap, std::vector<GameObject*>& created) {
    GameObject* go = NewObject(src.name, parent, src.activeSelf_, false);
    go->tag = src.tag;
    go->layer = src.layer;
    // Written directly rather than through the setters: the new transform has no cached matrix to
    // invalidate and no watch to notify.
    go->transform.localPosition_ = src.transform.localPosition_;
    go->transform.localRotation_ = src.transform.localRotation_;
    go->transform.localScale_ = src.transform.localScale_;
    objMap[src.handle_] = go->handle_;
    created.push_back(go);
    for (const auto& c : src.components_) {
        Component* copy = RegisterComponent(go, c->CloneComponent());
        compMap[c->handle_] = copy->handle_;
    }
    // Index loop: the source may be an ancestor of the copy's parent.
    for (size_t i = 0; i < src.children_.size(); ++i) CopyTree(*src.children_[i], go, objMap, compMap, created);
    return go;
}

GameObject* World::InstantiateObject(const GameObject& source, GameObject* parent) {
    // Activation is held back until the refs inside the copy point at the copy; otherwise Awake
    // and OnEnable could act on the source tree.
    SuspendActivation();
    std::unordered_map<Handle, Handle> objMap, compMap;
    std::vector<GameObject*> created;
    GameObject* copy = CopyTree(source, parent, objMap, compMap, created);
    RemapReflector remap(objMap, compMap);
    // Remapping waits until the whole tree exists, because a ref may point at an object that is
    // copied after the one holding it.
    for (GameObject* g : created)
        for (const auto& c : g->components_) c->Reflect(remap);
    ResumeActivation();
    return copy;
}

GameObject* World::Instantiate(const Template& tmpl, GameObject* parent) {
    GameObject* src = tmpl.root.get();
    if (!src) throw EngineError("template '" + tmpl.name + "' has no tree");
    return InstantiateObject(*src, parent);
}

GameObject* World::Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
    GameObject* src = tmpl.root.get();
    if (!src) throw EngineError("template '" + tmpl.name + "' has no tree");
    // Place before activation so Awake and OnEnable see the final pose.
    SuspendActivation();
    // The suspension opened above is still in force, so the ResumeActivation inside this call only
    // lowers the depth and wakes nothing yet.
    GameObject* copy = InstantiateObject(*src, parent);
    copy->transform.SetPosition(position);
    copy->transform.SetRotation(rotation);
    ResumeActivation();
    return copy;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject* go) {
    // Marks the whole subtree at once, so its components get no more Start or update calls this
    // frame, but queues only the top. The objects stay allocated and resolvable until
    // FlushDestroyed.
    if (!go || go->destroyPending_) return;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyPending_ = true;
        for (GameObject* k : g->children_) stack.push_back(k);
    }
    pendingDestroy_.push_back(go);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    pendingDestroyComponents_.push_back(c);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    while (go->parent_) go = go->parent_;
    go->surviveLoad_ = true;
}

void World::FlushDestroyed() {
    // Hooks run by a destruction may queue more, so this repeats until both queues are empty.
    // Entries are taken as handles because destroying one can free another in the same batch,
    // which then resolves to null.
    while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
        std::vector<Handle> comps;
        for (Component* c : pendingDestroyComponents_) comps.push_back(c->handle_);
        pendingDestroyComponents_.clear();
        for (Handle h : comps)
            if (Component* c = ResolveComponent(h)) DestroyComponentNow(c);
        std::vector<Handle> objs;
        for (GameObject* g : pendingDestroy_) objs.push_back(g->handle_);
        pendingDestroy_.clear();
        for (Handle h : objs)
            if (GameObject* g = ResolveObject(h)) DestroyNow(g);
    }
}

void World::DestroyNow(GameObject* root) {
    // Hooks first, children first; then free. Hooks may add children to dying objects, so
    // repeat until the subtree holds nothing that has not had its hooks.
    Handle rootHandle = root->handle_;
    std::unordered_set<Handle> hooked;
    std::vector<Handle> order;
    for (;;) {
        GameObject* r = ResolveObject(rootHandle);
        if (!r) return;
        std::vector<GameObject*> post;
        std::vector<std::pair<GameObject*, size_t>> stack{{r, 0}};
        while (!stack.empty()) {
            auto& [g, i] = stack.back();
            if (i < g->children_.size()) {
                // The child is copied out before the push, since a growing stack invalidates the
                // references g and i.
                GameObject* k = g->children_[i++];
                stack.push_back({k, 0});
            } else {
                post.push_back(g);
                stack.pop_back();
            }
        }
        bool any = false;
        for (GameObject* g : post) {
            Handle h = g->handle_;
            if (hooked.count(h)) continue;
            hooked.insert(h);
            // Objects are noted in the order their hooks ran, children before parents within a
            // pass. For a root R with child A that is A, R; a B added by a hook is found in the
            // next pass and follows them.
            order.push_back(h);
            any = true;
            g->destroyPending_ = true;
            std::vector<Handle> comps;
            for (const auto& c : g->components_) comps.push_back(c->handle_);
            for (Handle ch : comps) {
                Component* c = ResolveComponent(ch);
                if (!c) continue;
                RunDestroyHooks(c);
            }
        }
        if (!any) break;
    }
    // Freeing starts only when the hooks of the whole subtree have run, so an OnDestroy can still
    // reach its parent and siblings.
    for (Handle h : order)
        if (GameObject* g = ResolveObject(h)) FreeObject(g);
}

void World::RunDestroyHooks(Component* c) {
    // Set before any hook, as it keeps OnEnabledChanged from enabling the component again and
    // Refresh from giving it a second Awake once awoken_ is cleared.
    c->destroyPending_ = true;
    if (c->routineCount_ > 0) routines_.StopAll(c->handle_.Key());
    if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
    if (c->awoken_) {
        c->awoken_ = false;  // OnDestroy runs once, however the component goes
        Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
}

void World::DestroyComponentNow(Component* c) {
    RunDestroyHooks(c);
    GameObject* go = c->go_;
    auto it = std::find_if(go->components_.begin(), go->components_.end(), [&](const auto& p) { return p.get() == c; });
    // Holds the component until the function returns, so c stays valid while it is unlinked below
    // and its destructor runs last.
    std::unique_ptr<Component> owned;
    if (it != go->components_.end()) {
        owned = std::move(*it);
        go->components_.erase(it);
    }
    // Unlink from every list that holds raw pointers.
    auto unlist = [&](std::vector<Component*>& list) {
        auto seqLess = [](const Component* a, const Component* b) { return a && a->creationSeq_ < b->creationSeq_; };
        // Entries are nulled rather than erased, so a pass walking the list by index is not
        // shifted. A null compares as not less, which can only make the search land early, and the
        // scan forward then finds c.
        auto pos = std::lower_bound(list.begin(), list.end(), c, seqLess);
        for (; pos != list.end(); ++pos)
            if (*pos == c) {
                *pos = nullptr;
                listsDirty_ = true;
                break;
            }
    };
    if (c->listed_) {
        unlist(updateList_);
        unlist(fixedList_);
        std::erase(toList_, c);
    }
    if (c->pendingStart_) std::erase(pendingStart_, c);
    for (DelayedCall& d : calls_)
        if (d.owner == c) d.dead = true;
    // Catches routines that OnDisable or OnDestroy started. It has to come before the slot is
    // released, while the handle still resolves for the routine count.
    routines_.StopAll(c->handle_.Key());
    ComponentSlot& slot = components_[c->handle_.index];
    slot.component = nullptr;
    // Raised before the index becomes free, so handles to the old component stop resolving when
    // the slot is used again.
    ++slot.generation;
    freeComponents_.push_back(c->handle_.index);
}

void World::FreeObject(GameObject* go) {
    while (!go->components_.empty()) DestroyComponentNow(go->components_.back().get());
    DetachFromParent(go);
    for (GameObject* k : go->children_) k->parent_ = nullptr;  // freed by the caller's order already
    uint32_t index = go->handle_.index;
    ObjectSlot& slot = objects_[index];
    // From here on the handle is dead, so a lookup made while the object is being deleted below
    // returns null.
    ++slot.generation;
    freeObjects_.push_back(index);
    slot.object.reset();
}

void World::DestroyEverything() {
    destroyingAll_ = true;
    FlushDestroyed();
    // Objects go first, while routines, phase hooks and services still exist for their OnDestroy
    // to use. Templates are roots of their own list and are destroyed the same way.
    std::vector<Handle> roots;
    for (GameObject* r : roots_) roots.push_back(r->handle_);
    for (GameObject* r : templateRoots_) roots.push_back(r->handle_);
    for (Handle h : roots)
        if (GameObject* g = ResolveObject(h)) DestroyNow(g);
    FlushDestroyed();
    routines_.Clear();
    calls_.clear();
    for (auto& list : hooks_) list.clear();
    templates_.clear();
    // Services are released in the reverse of serviceOrder_, one by one, so a service may still
    // use those listed before it in its destructor.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    serviceOrder_.clear();
}

// ---------------------------------------------------------------- frame

int World::AddPhaseHook(FramePhase phase, std::function<void(float)> hook, int order) {
    int id = nextHookId_++;
    auto& list = hooks_[static_cast<int>(phase)];
    auto h = std::make_unique<PhaseHook>(PhaseHook{id, order, std::move(hook)});
    // upper_bound places a hook after those of equal order, so hooks with the same order run in
    // the order they were added.
    auto it = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const std::unique_ptr<PhaseHook>& b) { return o < b->order; });
    list.insert(it, std::move(h));
    return id;
}

void World::RemovePhaseHook(int id) {
    for (auto& list : hooks_)
        for (auto& h : list)
            if (h->id == id) {
                h->dead = true;
                h->fn = nullptr;
            }
    // While a phase runs, hooks are only marked, since erasing would shift the entries RunPhase is
    // walking by index. An unknown id changes nothing.
    if (runningPhases_ == 0)
        for (auto& list : hooks_) std::erase_if(list, [](const auto& h) { return h->dead; });
}

void World::RunPhase(FramePhase phase, float dt) {
    auto& list = hooks_[static_cast<int>(phase)];
    ++runningPhases_;
    // Index loop: hooks added meanwhile run from this pass on; the boxes never move.
    for (size_t i = 0; i < list.size(); ++i) {
        PhaseHook* h = list[i].get();
        if (!h->dead) h->fn(dt);
    }
    --runningPhases_;
    // Only the outermost phase sweeps, and only its own list; marks left in other lists go when
    // those phases next run or a later removal sweeps them all.
    if (runningPhases_ == 0) std::erase_if(list, [](const auto& h) { return h->dead; });
}

// A hook that throws costs a log entry and a count, not the frame: callers go on with the next
// component. Returns false when fn threw.
bool World::Guard(const Component* c, const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ++containedErrors_;
        Debug::LogError((c ? c->DebugName() : std::string("(engine)")) + " " + what + ": " + e.what());
    } catch (...) {
        ++containedErrors_;
        Debug::LogError((c ? c->DebugName() : std::string("(engine)")) + " " + what + ": unknown error");
    }
    return false;
}

void World::RunFixedStep() {
    PrepareLists();
    size_t n = fixedList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = fixedList_[i];
        // started_ is set by RunStarts, which comes after the physics steps in a frame, so a new
        // component gets its first FixedUpdate in a later frame than its Start.
        if (c && c->started_ && c->enableDelivered_ && !c->destroyPending_ && !c->go_->destroyPending_)
            Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
    RunPhase(FramePhase::Physics, time.fixedDeltaTime);
}

void World::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> batch;
    // Components enabled by a Start below go into the emptied queue and wait for the next frame.
    batch.swap(pendingStart_);
    // The queue is in order of enabling; sorting gives Start the same creation order as Update.
    std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) { return a->creationSeq_ < b->creationSeq_; });
    std::vector<Handle> handles;
    for (Component* c : batch) {
        c->pendingStart_ = false;
        handles.push_back(c->handle_);
    }
    for (Handle h : handles) {
        Component* c = ResolveComponent(h);
        if (!c || c->started_) continue;
        if (!c->enableDelivered_ || c->destroyPending_ || c->go_->destroyPending_) continue;  // re-queued on enable
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
}

void World::RunUpdates() {
    PrepareLists();
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && c->enableDelivered_ && !c->destroyPending_ && !c->go_->destroyPending_)
            Guard(c, "Update", [&] { c->Update(); });
    }
}

void World::ScheduleCall(Component* owner, std::string name, std::function<void()> fn, double delay) {
    // Due times are in game time, so a time scale of 0 holds these calls back. Negative delays
    // count as 0.
    calls_.push_back(DelayedCall{owner, owner->handle(), std::move(name), time.time + std::max(0.0, delay), std::move(fn)});
}

void World::CancelCalls(Component* owner, std::string_view name, bool all) {
    for (DelayedCall& d : calls_)
        if (d.owner == owner && (all || d.name == name)) d.dead = true;
}

bool World::HasCall(const Component* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& d) {
        return !d.dead && d.owner == owner && (name.empty() || d.name == name);
    });
}

void World::RunDelayedCalls() {
    // Calls scheduled by the ones run here lie beyond n and wait for the next frame, even with a
    // delay of 0, so a call that reschedules itself cannot loop forever.
    size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise delay
        // a call by a whole frame.
        if (calls_[i].dead || time.time + 1e-6 < calls_[i].due) continue;
        calls_[i].dead = true;
        Component* c = ResolveComponent(calls_[i].ownerHandle);
        if (!c || c->destroyPending_ || c->go_->destroyPending_) continue;
        auto fn = std::move(calls_[i].fn);  // calls_ may grow while it runs
        // Built before the call, because a growing calls_ would move the entry and its name.
        std::string what = "Invoke '" + calls_[i].name + "'";
        Guard(c, what.c_str(), fn);
    }
    std::erase_if(calls_, [](const DelayedCall& d) { return d.dead; });
}

void World::SetApplicationPaused(bool paused) {
    if (appPaused_ == paused) return;
    appPaused_ = paused;
    std::vector<Component*> all;
    // Slot order follows reuse rather than age, so the receivers are sorted by creation. Each is
    // checked again before its call, as an earlier hook may have disabled it.
    for (const ComponentSlot& s : components_)
        if (s.component && s.component->enableDelivered_) all.push_back(s.component);
    std::sort(all.begin(), all.end(), [](const Component* a, const Component* b) { return a->creationSeq_ < b->creationSeq_; });
    std::vector<Handle> handles;
    for (Component* c : all) handles.push_back(c->handle_);
    for (Handle h : handles)
        if (Component* c = ResolveComponent(h); c && c->enableDelivered_)
            Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void World::Step(double frameTime) {
    // Refs and Input work on the current world, so this one takes the place for the length of the
    // step and gives it back at the end.
    World* saved = g_current;
    SetCurrentWorld(this);

    if (frameTime < 0) frameTime = 0;
    time.realtimeSinceStartup += frameTime;
    // With the default limits a frame of 0.5 s counts as 0.333 s here, and at a time scale of 0.5
    // as 0.167 s of game time. realtimeSinceStartup still advances by the full 0.5 s.
    time.unscaledDeltaTime = static_cast<float>(std::min<double>(frameTime, time.maximumDeltaTime));
    time.deltaTime = time.unscaledDeltaTime * time.timeScale;
    time.unscaledTime += time.unscaledDeltaTime;
    time.time += time.deltaTime;
    ++time.frameCount;

    input.BeginFrame();
    RunPhase(FramePhase::Input, time.deltaTime);
    input.ApplyQueued();
    RunPhase(FramePhase::InputApplied, time.deltaTime);

    fixedAccumulator_ += time.deltaTime;
    int steps = 0;
    // Kept because deltaTime is overwritten with the physics step inside the loop and must be
    // restored for Update.
    const float frameDelta = time.deltaTime;
    time.inFixedStep = true;
    // A frame of 0.05 s runs two steps of 0.02 s and carries 0.01 s over. A frame of 0.333 s stops
    // at the limit of 8 steps with 0.173 s left, which is then cut to 0.02 s. The margin keeps
    // rounding from losing a step.
    while (fixedAccumulator_ + 1e-7 >= time.fixedDeltaTime && steps < time.maxPhysicsStepsPerFrame) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.deltaTime = time.fixedDeltaTime;
        RunFixedStep();
        ++steps;
    }
    // A long stall does not owe the simulation more steps later.
    if (steps == time.maxPhysicsStepsPerFrame) fixedAccumulator_ = std::min<double>(fixedAccumulator_, time.fixedDeltaTime);
    time.inFixedStep = false;
    time.deltaTime = frameDelta;

    // Start runs before the updates, so a component enabled earlier in the frame gets its first
    // Update in this same frame.
    RunStarts();
    RunUpdates();
    routines_.Step();
    RunDelayedCalls();
    RunPhase(FramePhase::Tweens, time.deltaTime);
    RunPhase(FramePhase::CameraDirector, time.deltaTime);
    FlushDestroyed();
    // Scenes change here, when no component pass is running, and before Render, so the new scene
    // is the one drawn. The request is cleared first, so one made while loading is kept for the
    // next frame.
    if (requestedScene_ >= 0) {
        int scene = requestedScene_;
        requestedScene_ = -1;
        LoadSceneNow(scene);
    }
    RunPhase(FramePhase::Render, time.deltaTime);

    SetCurrentWorld(saved ? saved : this);
}

// ---------------------------------------------------------------- scenes

void World::SetScenes(std::vector<SceneBuilder> scenes) { scenes_ = std::move(scenes); }

// Only records the wish; a second request in the same frame replaces the first, and a negative
// index cancels it.
void World::LoadScene(int buildIndex) { requestedScene_ = buildIndex; }

void World::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) {
        Debug::LogError("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Clears what was already queued, so the list of roots below holds only objects still meant to
    // live. The flush after the loop takes what the hooks of the old scene queued.
    FlushDestroyed();
    std::vector<Handle> doomed;
    // Only scene roots are examined, which is why DontDestroyOnLoad marks the topmost ancestor.
    // Templates live in their own list and outlast the load.
    for (GameObject* r : roots_)
        if (!r->surviveLoad_) doomed.push_back(r->handle_);
    for (Handle h : doomed)
        if (GameObject* g = ResolveObject(h)) DestroyNow(g);
    FlushDestroyed();
    activeScene_ = buildIndex;
    // The scene wakes as a whole after its builder returns, so an Awake can find objects built
    // later than its own. If the builder throws, what it had built so far is still activated.
    SuspendActivation();
    try {
        scenes_[static_cast<size_t>(buildIndex)](*this);
    } catch (const std::exception& e) {
        ++containedErrors_;
        Debug::LogError("scene " + std::to_string(buildIndex) + " failed to build: " + e.what());
    }
    ResumeActivation();
}

}  // namespace engine
