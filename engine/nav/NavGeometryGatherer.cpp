#include "engine/nav/NavGeometryGatherer.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The root's own flag is left out: a map may be baked while it is still being set up.
bool ActiveBelow(const GameObject* go, const GameObject& root) {
    for (; go && go != &root; go = go->parent())
        if (!go->activeSelf()) return false;
    return true;
}

}  // namespace

NavBuildInput NavGeometryGatherer::Gather(const GameObject& root) {
    NavBuildInput in;
    for (BoxCollider* box : root.GetComponentsInChildren<BoxCollider>(true)) {
        if (!box->navigationStatic || box->isTrigger || !box->enabled()) continue;
        if (!ActiveBelow(box->gameObject(), root) || box->attachedBody()) continue;
        in.boxes.push_back({box->transform()->localToWorldMatrix(), box->center, box->size});
    }
    return in;
}

}  // namespace engine
