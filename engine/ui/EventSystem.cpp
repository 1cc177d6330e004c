/*
 * Turns the touches and left mouse button of a frame into calls on interface components. Process
 * compares the input with pointers_ and calls Down, Move or Up. Down raycasts once and stores the
 * receivers it finds in a Pointer; Move and Up deliver to those stored receivers, and Up raycasts
 * again to judge the click. A Pointer stays in the list from its Down to its Up, so being listed
 * is what "pressed" means. Raycasts walk the registered canvases and sort the hits by the keys in
 * Candidate.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

// The nearest object from `from` upwards with a live component implementing I.
template <class I>
GameObject* FindReceiver(GameObject* from) {
    // A null `from` (a press on nothing) skips the loop and gives nullptr, so callers pass a
    // raycast result without checking it.
    for (GameObject* go = from; go; go = go->parent())
        for (const auto& c : go->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return go;
    return nullptr;
}

// Calls `call` on every live component of the target implementing I. Handles are taken first
// because a handler may add, remove or destroy components.
template <class I, class F>
void Deliver(World& world, const Ref<GameObject>& target, const char* what, F&& call) {
    // The target was chosen when the pointer went down and may be gone by now; then nothing is
    // delivered.
    GameObject* go = target.get();
    if (!go) return;
    std::vector<Handle> handles;
    for (const auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) handles.push_back(c->handle());
    // Liveness is tested here, just before each call, and not while gathering: a component that an
    // earlier handler disabled or destroyed is skipped, and one added during delivery is not
    // called.
    for (Handle h : handles) {
        Component* c = world.ResolveComponent(h);
        if (!c || !c->isActiveAndEnabled()) continue;
        I* handler = dynamic_cast<I*>(c);
        world.Guard(c, what, [&] { call(*handler); });
    }
}

// Sibling indices from the root down: compares objects by hierarchy order.
std::vector<int> HierarchyPath(const GameObject* go) {
    // Built upwards, then reversed, so that vectors compare in hierarchy order: {2} < {2, 0} < {2,
    // 1} < {3}, a parent before its children and those before the parent's next sibling.
    std::vector<int> path;
    for (; go; go = go->parent()) path.push_back(go->transform.GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

// One hit with its sort keys, listed from strongest to weakest; a later key counts only when all
// the earlier ones tie.
struct Candidate {
    Graphic* graphic;
    int modeRank;            // overlay above camera
    int sortOrder;
    std::vector<int> group;  // hierarchy path of the sorting canvas
    int drawIndex;           // draw order inside the canvas
};

// Walks the tree parent first, then children in order. `drawIndex` is a reference, so numbering
// runs on through the whole tree, while `sorting` is a copy, so an overriding canvas affects only
// its own subtree.
void Collect(GameObject* go, const Canvas* sorting, const Canvas* root, glm::vec2 p, int& drawIndex,
             std::vector<Candidate>& out) {
    if (!go->activeInHierarchy()) return;
    // The root is left out because RaycastAll has already checked it and it is the initial
    // `sorting`. A nested canvas without overrideSorting leaves the inherited one in place.
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c != root) {
        if (!c->enabled()) return;  // a switched-off canvas hides its subtree
        if (c->overrideSorting) sorting = c;
    }
    for (const auto& comp : go->components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g) continue;
        // Counted before the hit test, so misses leave gaps; only the relative order matters.
        int index = drawIndex++;
        if (g->isActiveAndEnabled() && g->raycastTarget && g->HitTest(p)) {
            // The mode is read from the root even when a nested canvas supplies the sort order.
            int rank = root->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ? 1 : 0;
            out.push_back({g, rank, sorting->sortOrder, HierarchyPath(sorting->gameObject()), index});
        }
    }
    for (GameObject* child : go->children()) Collect(child, sorting, root, p, drawIndex, out);
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    UiRenderer::Of(world);  // the canvases this routes are drawn by it
    hook_ = world_.AddPhaseHook(FramePhase::InputApplied, [this](float) { Process(); }, kHookOrder);
}

// The hook's lambda captures `this`, so it must not outlive the object.
EventSystem::~EventSystem() { world_.RemovePhaseHook(hook_); }

void EventSystem::AddCanvas(Canvas* canvas) {
    Ref<Canvas> ref(canvas);
    // A canvas listed twice would have its graphics collected twice by RaycastAll.
    if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end()) canvases_.push_back(ref);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
    Ref<Canvas> ref(canvas);
    // Also sweeps out entries whose canvas no longer exists.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c == ref || !c; });
}

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 p) const {
    std::vector<Candidate> found;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        // Nested canvases register too, but Collect reaches them through their root; starting from
        // them here would report their graphics twice.
        if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        int drawIndex = 0;
        Collect(canvas->gameObject(), canvas, canvas, p, drawIndex, found);
    }
    // Greater keys come first, so the front is the top-most. An overlay hit with sortOrder 0 (1,
    // 0, ...) precedes a camera hit with sortOrder 10 (0, 10, ...).
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.modeRank, a.sortOrder, a.group, a.drawIndex) >
               std::tie(b.modeRank, b.sortOrder, b.group, b.drawIndex);
    });
    std::vector<Graphic*> out;
    out.reserve(found.size());
    for (const Candidate& c : found) out.push_back(c.graphic);
    return out;
}

GameObject* EventSystem::RaycastTop(glm::vec2 p) const {
    std::vector<Graphic*> hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

// The result points into pointers_, so any Down or Up may invalidate it, including one caused by a
// handler. Look the id up again after delivering events.
EventSystem::Pointer* EventSystem::Find(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

const EventSystem::Pointer* EventSystem::Find(int id) const {
    return const_cast<EventSystem*>(this)->Find(id);
}

bool EventSystem::IsPointerDown(int pointerId) const { return Find(pointerId) != nullptr; }

GameObject* EventSystem::PressedObject(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p ? p->pressObject.get() : nullptr;
}

PointerEventData EventSystem::EventFor(const Pointer& p, glm::vec2 delta, GameObject* hit) const {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.hitObject = Ref<GameObject>(hit);
    e.pressObject = p.pressObject;
    return e;
}

// Touches go first, then fingers that dropped out of the touch list, then the mouse. A touch whose
// start was not seen has no Pointer, so its later phases are ignored.
void EventSystem::Process() {
    const Input& in = world_.input;

    // Touches, in the order they began.
    std::vector<int> seen;
    for (const Touch& t : in.touchList()) {
        seen.push_back(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            if (Find(t.fingerId)) Up(t.fingerId, t.position, false);  // a finger id reused without an end
            Down(t.fingerId, t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (Pointer* p = Find(t.fingerId)) Move(*p, t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (Pointer* p = Find(t.fingerId)) {
                // The last stretch of travel is sent as a drag before the up; Move sends nothing
                // if the position is unchanged.
                Move(*p, t.position);
                Up(t.fingerId, t.position, t.phase == TouchPhase::Ended);
            }
            break;
        }
    }
    // A finger that vanished without an end (input released on focus loss) goes up unclicked.
    std::vector<int> vanished;
    // Ids are gathered first because Up erases from pointers_, which would break this loop.
    for (const Pointer& p : pointers_)
        if (p.id != kMousePointerId && std::find(seen.begin(), seen.end(), p.id) == seen.end()) vanished.push_back(p.id);
    for (int id : vanished)
        if (Pointer* p = Find(id)) Up(id, p->position, false);

    // The left mouse button. A press and a release within one frame make a click.
    if (mouseEnabled && in.hasMouse()) {
        glm::vec2 m = in.mouse();
        // With a pointer already down, up, down and held together mean the old press ended and a
        // new one began. The old press may click here, then the branch below starts the new one.
        if (in.mouseUp(0) && in.mouseDown(0) && in.mouseHeld(0) && Find(kMousePointerId)) {
            Up(kMousePointerId, m, true);  // released and pressed again within the frame
        }
        if (in.mouseDown(0)) {
            // A pointer still listed at a new press had no usable release, so it is closed without
            // a click at the previous frame's position.
            if (Find(kMousePointerId)) Up(kMousePointerId, lastMouse_, false);
            Down(kMousePointerId, m);
        } else if (Pointer* p = Find(kMousePointerId)) {
            Move(*p, m);
        }
        // Runs after the press branch, so a press and release in one frame pass through Down above
        // and then Up here.
        if (in.mouseUp(0) && !in.mouseHeld(0) && Find(kMousePointerId)) Up(kMousePointerId, m, true);
        lastMouse_ = m;
    } else if (Find(kMousePointerId)) {
        // The mouse was switched off or went away during a press; the last known position stands
        // in for the current one.
        Up(kMousePointerId, lastMouse_, false);
    }
}

void EventSystem::Down(int id, glm::vec2 position) {
    GameObject* hit = RaycastTop(position);
    Pointer p;
    p.id = id;
    p.position = position;
    p.pressPosition = position;
    p.pressObject = Ref<GameObject>(hit);
    // Each receiver is searched for on its own, so they can be different objects: pressing a
    // Button under a parent that handles drags sends down, up and click to the Button and drags to
    // the parent.
    p.downTarget = Ref<GameObject>(FindReceiver<IPointerDownHandler>(hit));
    p.dragTarget = Ref<GameObject>(FindReceiver<IDragHandler>(hit));
    p.upTarget = Ref<GameObject>(FindReceiver<IPointerUpHandler>(hit));
    p.clickTarget = Ref<GameObject>(FindReceiver<IPointerClickHandler>(hit));
    // Stored before delivery so that handlers already see the pointer as down, and stored even
    // when nothing was hit. Delivery uses the local `p`, since a handler may cause the vector to
    // grow.
    pointers_.push_back(p);
    PointerEventData e = EventFor(p, glm::vec2(0.0f), hit);
    Deliver<IPointerDownHandler>(world_, p.downTarget, "OnPointerDown",
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(Pointer& p, glm::vec2 position) {
    glm::vec2 delta = position - p.position;
    if (delta == glm::vec2(0.0f)) return;
    p.position = position;
    // Drags make no raycast, so their hitObject is empty.
    PointerEventData e = EventFor(p, delta, nullptr);
    Ref<GameObject> target = p.dragTarget;  // `p` may move if a handler presses another pointer
    Deliver<IDragHandler>(world_, target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(int id, glm::vec2 position, bool allowClick) {
    Pointer* found = Find(id);
    if (!found) return;
    // Copied and erased before any handler runs: handlers see the pointer as up, and a nested Up
    // for the same id finds nothing to end twice.
    Pointer p = *found;
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    p.position = position;
    GameObject* hit = RaycastTop(position);
    PointerEventData e = EventFor(p, glm::vec2(0.0f), hit);
    Deliver<IPointerUpHandler>(world_, p.upTarget, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (!allowClick || !p.clickTarget) return;
    // Judged by what lay under the finger as it lifted, before the up handlers ran.
    GameObject* under = FindReceiver<IPointerClickHandler>(e.hitObject.get());
    // Lifting over a child of the pressed control counts, since the search climbs to the same
    // object. The search runs after the up handlers, so a receiver they disabled gets no click.
    if (under && under == p.clickTarget.get())
        Deliver<IPointerClickHandler>(world_, p.clickTarget, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

}  // namespace engine
