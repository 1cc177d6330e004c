/*
 * Static front door to physics: it looks up the current world's PhysicsWorld on each call and
 * forwards to it. With no current world, queries find nothing and setters do nothing. The layer
 * collision calls skip the world and write to the shared LayerTable, which a PhysicsWorld picks up
 * at its next Sync through the matrix version.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Returns nullptr only when there is no current world, which is the case the callers test for. The
// result is not kept between calls, since the current world can change.
PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? &w->Service<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                      RaycastHit& hit) {
    PhysicsWorld* p = Current();
    // On a miss hit keeps whatever the caller had in it, so read it only after a true result.
    return p && p->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask, RaycastHit& hit) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask) {
    PhysicsWorld* p = Current();
    // Passing nullptr for the hit makes this the yes/no form: the same ray test runs, but no
    // point, normal or distance is worked out.
    return p && p->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int32_t layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

bool Physics::CheckSphere(const glm::vec3& position, float radius, int32_t layerMask) {
    PhysicsWorld* p = Current();
    return p && p->CheckSphere(position, radius, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius, int32_t layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->OverlapSphere(position, radius, layerMask) : std::vector<Collider*>{};
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* p = Current();
    // Without a world this gives the same value that a new PhysicsWorld starts with.
    return p ? p->gravity() : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsWorld* p = Current()) p->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { LayerTable::Get().IgnoreLayerCollision(a, b, ignore); }

bool Physics::GetIgnoreLayerCollision(int a, int b) { return LayerTable::Get().GetIgnoreLayerCollision(a, b); }

void Physics::SyncTransforms() {
    if (PhysicsWorld* p = Current()) p->SyncTransforms();
}

}  // namespace engine
